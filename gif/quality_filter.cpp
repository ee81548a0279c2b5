#include "gif/quality_filter.h"

#include "gif/gif_edit.h"

#include <algorithm>
#include <cstdlib>

namespace gif {
namespace {

int channelDistance(std::uint32_t a, std::uint32_t b)
{
    const int dr = std::abs(int((a >> 16) & 0xFF) - int((b >> 16) & 0xFF));
    const int dg = std::abs(int((a >> 8) & 0xFF) - int((b >> 8) & 0xFF));
    const int db = std::abs(int(a & 0xFF) - int(b & 0xFF));
    return std::max({dr, dg, db});
}

} // namespace

QualityStep qualityStep(int quality)
{
    // Measured on the benchmark corpus (screen text, scrolling, a photo, a
    // still full-HD desktop): each step takes off between an eighth and
    // three quarters of the bytes for some 8 dB of PSNR.
    static constexpr QualityStep kSteps[kQualitySteps] = {
        {1, 0},
        {8, 0},
        {16, 0},
        {32, 8},
    };
    return kSteps[std::clamp(quality, 0, kQualitySteps - 1)];
}

QualityFilter::QualityFilter(const QualityStep& step) : step_(step)
{
    const int s = std::max(1, step.levelStep);
    for (int v = 0; v < 256; ++v)
        level_[size_t(v)] = std::uint8_t(std::min(255, (v + s / 2) / s * s));
}

QImage QualityFilter::apply(const QImage& frame) const
{
    if (step_.levelStep <= 1 && step_.runTolerance == 0)
        return frame;
    QImage out = frame.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(out.scanLine(y));
        std::uint32_t run = row[0];
        for (int x = 0; x < out.width(); ++x) {
            std::uint32_t c = row[x];
            if (step_.runTolerance > 0) {
                if (channelDistance(c, run) <= step_.runTolerance)
                    c = run;
                else
                    run = c;
            }
            row[x] = 0xFF000000u | std::uint32_t(level_[(c >> 16) & 0xFF]) << 16
                     | std::uint32_t(level_[(c >> 8) & 0xFF]) << 8 | level_[c & 0xFF];
        }
    }
    return out;
}

} // namespace gif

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

std::uint32_t roundChannels(std::uint32_t c, int step)
{
    auto level = [step](int v) { return std::min(255, (v + step / 2) / step * step); };
    return 0xFF000000u | std::uint32_t(level(int((c >> 16) & 0xFF))) << 16
           | std::uint32_t(level(int((c >> 8) & 0xFF))) << 8 | std::uint32_t(level(int(c & 0xFF)));
}

} // namespace

QualityStep qualityStep(int quality)
{
    static constexpr QualityStep kSteps[kQualitySteps] = {
        {1, 0, 0},
        {4, 0, 4},
        {8, 8, 10},
        {16, 16, 20},
    };
    return kSteps[std::clamp(quality, 0, kQualitySteps - 1)];
}

QImage QualityFilter::apply(const QImage& frame)
{
    if (step_.levelStep <= 1 && step_.runTolerance == 0 && step_.holdTolerance == 0)
        return frame;
    QImage out = frame.convertToFormat(QImage::Format_RGB32);
    out.detach();
    const bool hold = step_.holdTolerance > 0 && previous_.size() == out.size();
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(out.scanLine(y));
        const auto* before = hold ? reinterpret_cast<const std::uint32_t*>(previous_.constScanLine(y)) : nullptr;
        std::uint32_t run = 0;
        for (int x = 0; x < out.width(); ++x) {
            std::uint32_t c = row[x];
            if (step_.runTolerance > 0) {
                if (x > 0 && channelDistance(c, run) <= step_.runTolerance)
                    c = run;
                else
                    run = c;
            }
            if (step_.levelStep > 1)
                c = roundChannels(c, step_.levelStep);
            if (before && channelDistance(c, before[x]) <= step_.holdTolerance)
                c = before[x];
            row[x] = c | 0xFF000000u;
        }
    }
    previous_ = out;
    return out;
}

} // namespace gif

// The LZW coder against giflib's decoder: every code size, tables that fill
// up, and strings chosen among alternative indices.
#include "support/gif_decode.h"
#include "gif/gif_blocks.h"
#include "gif/lzw_encoder.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// A one-frame GIF of `indices` over a grey palette of `colours` entries.
QByteArray singleImageGif(const std::vector<std::uint8_t>& indices, const std::vector<std::int16_t>* alternatives,
                          int w, int h, int colours)
{
    std::vector<std::uint32_t> palette;
    for (int i = 0; i < colours; ++i)
        palette.push_back(std::uint32_t(i) * 0x010101u);
    gif::Bytes out;
    gif::appendHeader(out, w, h);
    gif::appendGraphicControl(out, 10, -1);
    gif::appendImageDescriptor(out, 0, 0, w, h, &palette);
    gif::appendLzwImageData(out, indices.data(), alternatives ? alternatives->data() : nullptr, indices.size(),
                            gif::lzwMinCodeSize(gif::colourTableSize(colours)));
    gif::appendTrailer(out);
    return QByteArray(reinterpret_cast<const char*>(out.data()), qsizetype(out.size()));
}

struct LzwCase {
    int colours;
    int w;
    int h;
    int runLength; // 1: noise; larger: runs that make long strings
};

class LzwTest : public ::testing::TestWithParam<std::tuple<LzwCase, bool>> {};

TEST_P(LzwTest, GiflibDecodesWhatWeCode)
{
    const auto [c, withAlternatives] = GetParam();
    std::mt19937 random(unsigned(c.colours * 131 + c.w));
    const size_t count = size_t(c.w) * size_t(c.h);
    std::vector<std::uint8_t> indices(count);
    std::vector<std::int16_t> alternatives(count, -1);
    // Noise and runs alternate in stretches, so the table fills up and is
    // cleared many times.
    std::uint8_t value = 0;
    for (size_t i = 0; i < count; ++i) {
        const bool noisy = (i / 20000) % 2 == 0;
        if (noisy || i % size_t(c.runLength) == 0)
            value = std::uint8_t(random() % unsigned(c.colours));
        indices[i] = value;
        // Alternatives in runs too, as transparency next to a still colour.
        if (withAlternatives && (i / 7) % 3 != 0)
            alternatives[i] = std::int16_t((i / 7) % unsigned(c.colours));
    }
    const QByteArray bytes = singleImageGif(indices, withAlternatives ? &alternatives : nullptr, c.w, c.h, c.colours);
    QString error;
    const auto decoded = testgif::decodeGifBytes(bytes, &error);
    ASSERT_TRUE(decoded.has_value()) << error.toStdString();
    ASSERT_EQ(decoded->frames.size(), 1u);
    const QImage& screen = decoded->frames[0].screen;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            const size_t i = size_t(y) * size_t(c.w) + size_t(x);
            const int got = qRed(screen.pixel(x, y));
            if (got != indices[i]) {
                ASSERT_EQ(got, alternatives[i])
                    << x << "," << y << " is neither " << int(indices[i]) << " nor its alternative";
            }
        }
}

INSTANTIATE_TEST_SUITE_P(
    CodeSizes, LzwTest,
    ::testing::Combine(::testing::Values(LzwCase{2, 300, 200, 1}, LzwCase{2, 301, 199, 50}, LzwCase{4, 250, 250, 3},
                                         LzwCase{16, 400, 300, 1}, LzwCase{17, 123, 457, 7}, LzwCase{128, 512, 300, 2},
                                         LzwCase{256, 640, 480, 1}, LzwCase{256, 1, 1, 1}, LzwCase{3, 1, 7, 1}),
                       ::testing::Bool()));

} // namespace

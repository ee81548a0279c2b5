// The LZW coder against giflib's decoder: every code size, tables that fill
// up, both ways of clearing.
#include "support/gif_decode.h"
#include "platform/gif/gif_blocks.h"
#include "platform/gif/lzw_encoder.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using gif::LzwClearPolicy;

// A one-frame GIF of `indices` over a grey palette of `colours` entries.
QByteArray singleImageGif(const std::vector<std::uint8_t>& indices, int w, int h, int colours, LzwClearPolicy policy)
{
    std::vector<std::uint32_t> palette;
    for (int i = 0; i < colours; ++i)
        palette.push_back(std::uint32_t(i) * 0x010101u);
    gif::Bytes out;
    gif::appendHeader(out, w, h);
    gif::appendGraphicControl(out, 10, -1);
    gif::appendImageDescriptor(out, 0, 0, w, h, palette);
    gif::appendLzwImageData(out, indices.data(), indices.size(), gif::lzwMinCodeSize(gif::colourTableSize(colours)),
                            policy);
    gif::appendTrailer(out);
    return QByteArray(reinterpret_cast<const char*>(out.data()), qsizetype(out.size()));
}

struct LzwCase {
    int colours;
    int w;
    int h;
    int runLength; // 1: noise; larger: runs that make long strings
};

class LzwTest : public ::testing::TestWithParam<std::tuple<LzwCase, LzwClearPolicy>> {};

TEST_P(LzwTest, GiflibDecodesWhatWeCode)
{
    const auto [c, policy] = GetParam();
    std::mt19937 random(unsigned(c.colours * 131 + c.w));
    std::vector<std::uint8_t> indices(size_t(c.w) * size_t(c.h));
    // Noise and runs alternate in stretches, so the table fills with codes
    // that stop paying off, which is when a deferred clear kicks in.
    std::uint8_t value = 0;
    for (size_t i = 0; i < indices.size(); ++i) {
        const bool noisy = (i / 20000) % 2 == 0;
        if (noisy || i % size_t(c.runLength) == 0)
            value = std::uint8_t(random() % unsigned(c.colours));
        indices[i] = value;
    }
    const QByteArray bytes = singleImageGif(indices, c.w, c.h, c.colours, policy);
    QString error;
    const auto decoded = testgif::decodeGifBytes(bytes, &error);
    ASSERT_TRUE(decoded.has_value()) << error.toStdString();
    ASSERT_EQ(decoded->frames.size(), 1u);
    const QImage& screen = decoded->frames[0].screen;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            const int expected = indices[size_t(y) * size_t(c.w) + size_t(x)];
            ASSERT_EQ(qRed(screen.pixel(x, y)), expected) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(CodeSizes, LzwTest,
                         ::testing::Combine(::testing::Values(LzwCase{2, 300, 200, 1}, LzwCase{2, 301, 199, 50},
                                                              LzwCase{4, 250, 250, 3}, LzwCase{16, 400, 300, 1},
                                                              LzwCase{17, 123, 457, 7}, LzwCase{128, 512, 300, 2},
                                                              LzwCase{256, 640, 480, 1}, LzwCase{256, 1, 1, 1},
                                                              LzwCase{3, 1, 7, 1}),
                                            ::testing::Values(LzwClearPolicy::WhenFull,
                                                              LzwClearPolicy::WhenRatioDrops)));

} // namespace

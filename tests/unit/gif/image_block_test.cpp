// The choices the image block makes while coding: a still pixel may be
// written transparent or with the colour the viewer shows, an approximate
// pixel with the quantiser's entry or any entry no further from its true
// colour that continues the string.
// Whatever is chosen, the decoded picture must be what those rules allow.
#include "support/gif_decode.h"
#include "gif/gif_blocks.h"
#include "gif/image_block.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace {

int distance(QRgb a, QRgb b)
{
    const int dr = qRed(a) - qRed(b), dg = qGreen(a) - qGreen(b), db = qBlue(a) - qBlue(b);
    return dr * dr + dg * dg + db * db;
}

struct BlockCase {
    const char* name;
    int keptShare;   // per 8 pixels: still, shown exactly (either value)
    int approxShare; // per 8 pixels: approximate (dithered between two entries)
    int spread = 0;  // > 0: 64 greys, and dithering picks up to this many entries away
};

class ImageBlockTest : public ::testing::TestWithParam<BlockCase> {};

TEST_P(ImageBlockTest, EveryChoiceDecodesToWhatItMayShow)
{
    const BlockCase c = GetParam();
    const int w = 97, h = 61;
    // Greys 0, 16, ..., 240 (or 0, 4, ..., 252) and a transparent entry.
    const int entries = c.spread > 0 ? 64 : 16;
    const int step = 256 / entries;
    gif::AnalysedFrame frame;
    for (int k = 0; k < entries; ++k)
        frame.palette.push_back(std::uint32_t(k * step) * 0x010101u);
    frame.transparentIndex = entries;
    frame.palette.push_back(0);
    frame.rect = {0, 0, w, h};

    std::mt19937 random(7);
    QImage source(w, h, QImage::Format_RGB32);
    for (int i = 0; i < w * h; ++i) {
        const int roll = int(random() % 8);
        const int grey = int(random() % unsigned(256 - (c.spread + 1) * step));
        std::uint8_t kind = gif::kExact;
        std::uint8_t index = std::uint8_t(grey / step);
        int value = index * step;
        if (roll < c.keptShare) {
            kind = gif::kKeptShown;
            index = std::uint8_t(entries);
        } else if (roll < c.keptShare + c.approxShare) {
            // Between two entries; dithering picked one further away every
            // other pixel (up to `spread` entries away), as error diffusion does.
            kind = gif::kApproximate;
            value = index * step + step / 3;
            if (i % 2)
                index = std::uint8_t(index + 1 + (c.spread > 0 ? int(random() % unsigned(c.spread)) : 0));
        }
        source.setPixel(i % w, i / w, qRgb(value, value, value));
        frame.kinds.push_back(kind);
        frame.indices.push_back(index);
    }

    const gif::RawFrame current = gif::rawFrameFromImage(source);
    const gif::ImageBlock block = gif::buildImageBlock(frame, current, nullptr, false);
    gif::Bytes file;
    gif::appendHeader(file, w, h);
    gif::appendGraphicControl(file, 10, block.transparentIndex);
    file.insert(file.end(), block.bytes.begin(), block.bytes.end());
    gif::appendTrailer(file);
    QString error;
    const auto gif =
        testgif::decodeGifBytes(QByteArray(reinterpret_cast<const char*>(file.data()), qsizetype(file.size())), &error);
    ASSERT_TRUE(gif.has_value()) << error.toStdString();
    ASSERT_EQ(gif->frames.size(), 1u);

    const QImage& screen = gif->frames[0].screen;
    int approximate = 0, moved = 0, elsewhere = 0;
    for (int i = 0; i < w * h; ++i) {
        const int x = i % w, y = i / w;
        const QRgb shown = screen.pixel(x, y);
        const QRgb wanted = source.pixel(x, y);
        const QRgb chosen = frame.palette[frame.indices[size_t(i)]] | 0xFF000000u;
        switch (frame.kinds[size_t(i)]) {
        case gif::kKeptShown:
            ASSERT_TRUE(qAlpha(shown) == 0 || shown == wanted) << x << "," << y;
            break;
        case gif::kApproximate:
            ++approximate;
            ASSERT_EQ(qAlpha(shown), 255) << x << "," << y;
            ASSERT_LE(distance(shown, wanted), distance(chosen, wanted)) << x << "," << y;
            moved += shown != chosen;
            // Neither the quantiser's entry nor the nearest one.
            elsewhere += shown != chosen && std::abs(qRed(shown) - qRed(wanted)) > step / 2;
            break;
        default:
            ASSERT_EQ(shown, wanted) << x << "," << y;
        }
    }
    // Where dithering chose the further entry, the nearer one continues the
    // strings at least sometimes.
    if (approximate > 0) {
        EXPECT_GT(moved, 0);
    }
    // With several entries within reach, strings also run on through the
    // ones between.
    if (c.spread > 1) {
        EXPECT_GT(elsewhere, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ImageBlockTest,
                         ::testing::Values(BlockCase{"exact", 0, 0}, BlockCase{"eitherValue", 6, 0},
                                           BlockCase{"approximate", 0, 6}, BlockCase{"mixed", 3, 3},
                                           BlockCase{"approximateSpread", 0, 7, 3}, BlockCase{"mixedSpread", 3, 4, 3}),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace

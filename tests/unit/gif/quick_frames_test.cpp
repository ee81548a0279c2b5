// Quick frames (FrameInfo::quick): a change of few colours stays exact, one
// of many colours takes colours of the first frame's palette (else of the
// fixed cube, when that palette has no room for "transparent"), unchanged
// pixels stay as shown, and the first frame is encoded in full whatever it
// asked for.
#include "gif_test_frames.h"
#include "gif/quick_analysis.h"

#include <QSet>

#include <cstdlib>

using namespace giftest;

namespace {

// Half the widest step between two levels of the cube, per channel.
constexpr int kHalfStep = (255 / (gif::kQuickRedLevels - 1) + 1) / 2;

int channelDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

class QuickFrames : public EncoderTest {
protected:
    testgif::DecodedGif encode(const std::vector<Frame>& frames, const std::vector<bool>& quick)
    {
        auto encoder = makeGifEncoder();
        encoder->begin(info(frames[0].image.width(), frames[0].image.height()));
        for (size_t i = 0; i < frames.size(); ++i) {
            FrameInfo frameInfo;
            frameInfo.delay = std::uint16_t(frames[i].delayCs);
            frameInfo.quick = quick[i];
            EXPECT_TRUE(encoder->addFrame(frameInfo, frameOf(frames[i].image)));
        }
        EXPECT_TRUE(encoder->writeFile(path()));
        QString error;
        auto decoded = testgif::decodeGifFile(path(), &error);
        EXPECT_TRUE(decoded.has_value()) << error.toStdString();
        return decoded.value_or(testgif::DecodedGif{});
    }
};

TEST_F(QuickFrames, FewColoursStayExactManyTakeThePalettesColoursAndStillPixelsStay)
{
    struct Case {
        const char* name;
        QImage first;
        bool cube; // 256 colours of its own: no room for "transparent" in its palette
    };
    QImage full(96, 64, QImage::Format_RGB32);
    for (int y = 0; y < full.height(); ++y)
        for (int x = 0; x < full.width(); ++x)
            full.setPixel(x, y, qRgb(((x + y * 96) % 256), 100, 50)); // exactly 256 colours
    for (const Case& c : {Case{"first frame of few colours", fewColours(96, 64, 40, 3), false},
                          Case{"first frame of 256 colours", full, true}}) {
        SCOPED_TRACE(c.name);
        const QImage& first = c.first;
        const QImage few = withRect(first, {10, 10, 30, 20}, qRgb(12, 200, 77));
        QImage many = few;
        const QRect changed(40, 8, 50, 50);
        for (int y = changed.top(); y <= changed.bottom(); ++y)
            for (int x = changed.left(); x <= changed.right(); ++x)
                if ((x + y) % 11 != 0) // some stay: the change needs "transparent"
                    many.setPixel(x, y, qRgb((x * 7 + y) % 256, (y * 5) % 256, (x * y) % 256));
        const std::vector<Frame> frames{{first, 10}, {few, 10}, {many, 10}};

        const testgif::DecodedGif gif = encode(frames, {true, true, true});
        ASSERT_EQ(gif.frames.size(), 3u);
        // The first frame asked to be quick but made the file's palette in
        // full: it comes out as the normal path makes it.
        const testgif::DecodedGif normal = encode({frames[0]}, {false});
        EXPECT_EQ(gif.frames[0].screen, normal.frames[0].screen);
        QSet<QRgb> firstColours;
        for (int y = 0; y < first.height(); ++y)
            for (int x = 0; x < first.width(); ++x)
                firstColours.insert(gif.frames[0].screen.pixel(x, y));

        const QImage& second = gif.frames[1].screen;
        const QImage& third = gif.frames[2].screen;
        for (int y = 0; y < first.height(); ++y)
            for (int x = 0; x < first.width(); ++x) {
                if (QRect(10, 10, 30, 20).contains(x, y))
                    ASSERT_EQ(second.pixel(x, y) & 0xFFFFFF, qRgb(12, 200, 77) & 0xFFFFFF) << x << "," << y;
                else
                    ASSERT_EQ(second.pixel(x, y), gif.frames[0].screen.pixel(x, y)) << x << "," << y;
                if (!changed.contains(x, y) || (x + y) % 11 == 0)
                    ASSERT_EQ(third.pixel(x, y), second.pixel(x, y)) << x << "," << y;
                else if (c.cube)
                    ASSERT_LE(channelDistance(third.pixel(x, y), many.pixel(x, y)), kHalfStep) << x << "," << y;
                else
                    ASSERT_TRUE(firstColours.contains(third.pixel(x, y))) << x << "," << y;
            }
    }
}

} // namespace

// The file's structure: header, logical screen, loop and comment extensions,
// a graphic control extension on every frame, the empty animation.
#include "gif_test_frames.h"

using namespace giftest;

namespace {

// Adds nothing to EncoderTest and only gives these tests their own suite name.
class FormatTest : public EncoderTest {};

TEST_F(FormatTest, HeaderLoopCommentAndControlOnEveryFrame)
{
    const QImage a = fewColours(64, 48, 20, 1);
    // Both later frames are painted on `a`, not on each other, so the third has to undo the red
    // square. The disposal check below depends on that.
    const auto gif =
        roundTrip(info(64, 48, 1, QStringLiteral("by varnokel")), {{a, 10},
                                                                   {withRect(a, {5, 5, 10, 10}, qRgb(255, 0, 0)), 20},
                                                                   {withRect(a, {30, 20, 4, 4}, qRgb(0, 0, 255)), 30}});
    EXPECT_EQ(gif.signature, "GIF89a");
    EXPECT_EQ(gif.width, 64);
    EXPECT_EQ(gif.height, 48);
    EXPECT_TRUE(gif.hasLoopExtension);
    // The 1 passed to info() acts as a switch, not a count: the file stores 0.
    EXPECT_EQ(gif.loopCount, 0); // forever
    ASSERT_EQ(gif.comments.size(), 1u);
    EXPECT_EQ(gif.comments[0], "by varnokel");
    // Must stop the test on a mismatch, because the loop indexes the three delays by frame.
    ASSERT_EQ(gif.frames.size(), 3u);
    const int delays[] = {10, 20, 30};
    for (size_t i = 0; i < gif.frames.size(); ++i) {
        EXPECT_TRUE(gif.frames[i].hasGraphicControl) << i;
        EXPECT_EQ(gif.frames[i].delayCs, delays[i]) << i;
        // The red square is gone in the frame after it: its frame is taken
        // off again ("restore to previous"), the others stay (do not dispose).
        EXPECT_EQ(gif.frames[i].disposal, i == 1 ? 3 : 1) << i;
        EXPECT_TRUE(gif.frames[i].localColourTable || gif.globalColourTable) << i;
    }
}

TEST_F(FormatTest, PlayOnceWritesNoLoopExtension)
{
    const auto gif = roundTrip(info(8, 8, 0), {{filled(8, 8, qRgb(1, 2, 3)), 10}});
    EXPECT_FALSE(gif.hasLoopExtension);
    ASSERT_EQ(gif.frames.size(), 1u);
}

TEST_F(FormatTest, LongAndNonAsciiCommentsSurvive)
{
    // 600 ASCII bytes plus two characters of three UTF-8 bytes make 606. A GIF sub-block holds at
    // most 255, so the text needs at least three, such as 255 + 255 + 96.
    const QString comment = QString(600, QLatin1Char('x')) + QStringLiteral("录制");
    const auto gif = roundTrip(info(8, 8, 1, comment), {{filled(8, 8, qRgb(1, 2, 3)), 10}});
    ASSERT_EQ(gif.comments.size(), 1u);
    EXPECT_EQ(gif.comments[0], comment.toUtf8());

    // A null comment leaves the extension out altogether; an empty one would still be counted
    // here.
    const auto none = roundTrip(info(8, 8, 1, QString()), {{filled(8, 8, qRgb(1, 2, 3)), 10}});
    EXPECT_TRUE(none.comments.empty());
}

TEST_F(FormatTest, NeverBegunWritesAValidFileWithoutFrames)
{
    // Without begin() there is no size, loop or comment to write, yet the file must still decode.
    auto encoder = makeGifEncoder();
    ASSERT_TRUE(encoder->writeFile(path()));
    QString error;
    const auto gif = testgif::decodeGifFile(path(), &error);
    ASSERT_TRUE(gif.has_value()) << error.toStdString();
    EXPECT_EQ(gif->signature, "GIF89a");
    EXPECT_TRUE(gif->frames.empty());
    EXPECT_EQ(encoder->framesAdded(), 0);

    // Frames are refused until begin.
    EXPECT_FALSE(encoder->addFrame(FrameInfo{10}, frameOf(filled(1, 1, qRgb(0, 0, 0)))));
}

TEST_F(FormatTest, BegunWithoutFramesKeepsScreenLoopAndComment)
{
    // With no frames, all that is checked here can come only from the header given to begin(); the
    // comment is info()'s default.
    const auto gif = roundTrip(info(320, 200, 1), {});
    EXPECT_EQ(gif.width, 320);
    EXPECT_EQ(gif.height, 200);
    EXPECT_TRUE(gif.hasLoopExtension);
    ASSERT_EQ(gif.comments.size(), 1u);
    EXPECT_TRUE(gif.frames.empty());
}

TEST_F(FormatTest, RefusesFramesOfAnotherSizeOrNone)
{
    // One frame is a column too narrow, the other holds no image. A refusal must not end the
    // recording: the matching frame is still accepted, and it alone is counted.
    auto encoder = makeGifEncoder();
    encoder->begin(info(16, 16));
    EXPECT_FALSE(encoder->addFrame(FrameInfo{10}, frameOf(filled(15, 16, qRgb(0, 0, 0)))));
    EXPECT_FALSE(encoder->addFrame(FrameInfo{10}, gif::RawFrame{}));
    EXPECT_TRUE(encoder->addFrame(FrameInfo{10}, frameOf(filled(16, 16, qRgb(0, 0, 0)))));
    EXPECT_EQ(encoder->framesAdded(), 1);
}

} // namespace

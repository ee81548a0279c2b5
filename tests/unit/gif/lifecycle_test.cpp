// reset/close/begin, repeated and failing writes, bounded memory.
#include "gif_test_frames.h"
#include "support/fault_env.h"

#include <QDir>
#include <QFileInfo>

using namespace giftest;

namespace {

// Drives one encoder through begin, addFrames and writeFile in different orders and checks what
// each order leaves behind. The tests compare raw file bytes where two writes must agree, and
// decode the file again where the picture or the frame count matters. The fixture's temporary
// folder holds every output, so a test that writes the same name twice replaces its own earlier
// file.
class LifecycleTest : public EncoderTest {
protected:
    static std::vector<Frame> someFrames(int count, int w = 64, int h = 40)
    {
        std::vector<Frame> frames;
        QImage image = fewColours(w, h, 40, 2);
        for (int i = 0; i < count; ++i) {
            // Each square is painted on top of the previous image, so changes accumulate and a
            // frame differs from the one before only near its own square. The modulo keeps the
            // square inside: with w = 64, x stays within 0 to 59 and the last column touched is
            // 63.
            image = withRect(image, {(5 * i) % (w - 4), (3 * i) % (h - 4), 4, 4}, qRgb(10 * i % 256, 200, 30));
            frames.push_back({image, 10});
        }
        return frames;
    }
};

TEST_F(LifecycleTest, RepeatedWritesGiveTheSameBytes)
{
    auto encoder = makeGifEncoder();
    encoder->begin(info(64, 40));
    addFrames(*encoder, someFrames(8));
    ASSERT_TRUE(encoder->writeFile(path("a.gif")));
    ASSERT_TRUE(encoder->writeFile(path("b.gif")));
    ASSERT_TRUE(encoder->writeFile(path("a.gif"))); // over an existing file
    const QByteArray a = readAll(path("a.gif"));
    EXPECT_FALSE(a.isEmpty());
    EXPECT_EQ(a, readAll(path("b.gif")));
    // Writing does not use up the frames: after three writes both counters still stand at 8.
    EXPECT_EQ(encoder->framesAdded(), 8);
    EXPECT_EQ(encoder->framesEncoded(), 8);
}

TEST_F(LifecycleTest, ResetCloseBeginDiscardsThePreviousRecording)
{
    auto encoder = makeGifEncoder();
    encoder->begin(info(64, 40));
    addFrames(*encoder, someFrames(5));
    encoder->reset();
    encoder->close();
    EXPECT_EQ(encoder->framesAdded(), 0);
    // With no begin since close, a write still succeeds and gives a decodable file without frames.
    ASSERT_TRUE(encoder->writeFile(path("closed.gif")));
    auto closed = testgif::decodeGifFile(path("closed.gif"));
    ASSERT_TRUE(closed.has_value());
    EXPECT_TRUE(closed->frames.empty());

    const QImage other = filled(30, 20, qRgb(9, 8, 7));
    // The new recording differs in size, delay and loop value, so anything kept from the first
    // would show. Loop 0 here, against the default 1, is what leaves the loop extension out below.
    encoder->begin(info(30, 20, 0));
    addFrames(*encoder, {{other, 40}});
    ASSERT_TRUE(encoder->writeFile(path()));
    auto gif = testgif::decodeGifFile(path());
    ASSERT_TRUE(gif.has_value());
    EXPECT_EQ(gif->width, 30);
    ASSERT_EQ(gif->frames.size(), 1u);
    EXPECT_EQ(gif->frames[0].delayCs, 40);
    EXPECT_EQ(testgif::differingPixels(gif->frames[0].screen, other), 0);
    EXPECT_FALSE(gif->hasLoopExtension);

    // begin alone starts afresh too.
    encoder->begin(info(30, 20));
    EXPECT_EQ(encoder->framesAdded(), 0);
}

TEST_F(LifecycleTest, FailedWriteReturnsFalseAndLeavesTheOldFile)
{
    auto encoder = makeGifEncoder();
    encoder->begin(info(64, 40));
    addFrames(*encoder, someFrames(3));
    EXPECT_FALSE(encoder->writeFile(dir.filePath(QStringLiteral("missing/folder/out.gif"))));

    // A folder we may not write into, holding a file from before.
    const QString locked = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(locked));
    const QString target = locked + QStringLiteral("/out.gif");
    {
        // The inner scope closes the file, which flushes the buffered text to disk before the
        // folder becomes read-only.
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous contents");
    }
    {
        faultenv::ReadOnlyFolder readOnly(locked);
        // If the folder were still writable, the write below could succeed and say nothing about
        // failure handling.
        ASSERT_TRUE(readOnly.active());
        EXPECT_FALSE(encoder->writeFile(target));
    }
    EXPECT_EQ(readAll(target), "previous contents");
    // Hidden entries are listed too, so a partial or temporary file left beside the target would
    // show up.
    EXPECT_EQ(QDir(locked).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("out.gif")});

    // The animation is still there.
    EXPECT_TRUE(encoder->writeFile(path()));
    auto gif = testgif::decodeGifFile(path());
    ASSERT_TRUE(gif.has_value());
    EXPECT_EQ(gif->frames.size(), 3u);
}

TEST_F(LifecycleTest, TinyLimitsGiveTheSameFile)
{
    // One worker with ample memory, against many workers whose raw queue
    // holds one frame and whose encoded frames all go to the temporary file.
    const auto frames = someFrames(30, 200, 120);
    GifEncoderOptions plain;
    plain.threads = 1;
    roundTrip(info(200, 120), frames, plain);
    // Both round trips write to the same path, so the first result must be read before the second
    // replaces it.
    const QByteArray expected = readAll(path());

    GifEncoderOptions tight;
    tight.threads = 8;
    tight.rawQueueBytes = 1;
    tight.encodedMemoryBytes = 0;
    const auto gif = roundTrip(info(200, 120), frames, tight);
    EXPECT_EQ(readAll(path()), expected);
    ASSERT_EQ(gif.frames.size(), frames.size());
    EXPECT_EQ(testgif::differingPixels(gif.frames.back().screen, frames.back().image), 0);
}

TEST_F(LifecycleTest, DestroyingWithFramesInFlightStopsCleanly)
{
    // There is no expectation here: a crash or a hang is the failure. Rounds 0 and 2 destroy the
    // encoder straight after adding frames, round 1 resets it first.
    for (int round = 0; round < 3; ++round) {
        auto encoder = makeGifEncoder();
        encoder->begin(info(320, 240));
        FrameInfo frameInfo{10};
        for (int i = 0; i < 6; ++i)
            encoder->addFrame(frameInfo, picture::encode(photoLike(320, 240, unsigned(i))));
        if (round == 1)
            encoder->reset(); // and then destroyed while results still come in
    }
}

} // namespace

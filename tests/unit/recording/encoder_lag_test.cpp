// A recording whose encoder lags behind, through the real encoder held on a
// latch: the tick, the stop, the preview and the save come back at once or
// keep the event loop turning, the frame count says the frames kept, and the
// file ends with the stop's picture once the encoder caught up.
#include "recording_fixture.h"

#include "app/commands.h"
#include "output/preview_save.h"
#include "recording/pause.h"
#include "support/gif_decode.h"
#include "support/worker_latch.h"
#include "ui/preview_window.h"

#include <QTimer>

#include <chrono>
#include <numeric>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr int kAreaWidth = 40;
constexpr int kAreaHeight = 30;
constexpr int kIntervalMs = 100;

// The colour the area's top row takes at the k-th change.
QRgb changeColour(int k)
{
    return qRgb((k * 37) % 256, 255 - k % 256, (k * 11) % 200);
}

class EncoderLag : public RecordingFixture {
protected:
    std::shared_ptr<WorkerLatch> latch;
    int changes = 0;

    // A real encoder whose one worker waits on a new latch.
    void latchedEncoder()
    {
        latch = std::make_shared<WorkerLatch>();
        GifEncoderOptions options;
        options.threads = 1;
        options.rawQueueFrames = 1; // room only while no frame waits for the worker
        options.beforeAnalysis = [latch = latch](int) { latch->pass(); };
        s().gif = makeGifEncoder(options);
    }
    void SetUp() override
    {
        spy = nullptr;
        latchedEncoder();
        fake.screen.image = QImage(200, 100, QImage::Format_RGB32);
        fake.screen.image.fill(qRgb(90, 90, 90));
        fake.screen.pointerX = 150; // off the area: the frames differ by their colour only
        fake.screen.pointerY = 80;
        s().captureRect = {0, 0, kAreaWidth, kAreaHeight};
        setIntervalMs(QString::number(kIntervalMs));
    }
    // The worker may be stuck on the latch when a test fails early.
    void TearDown() override { latch->open(); }

    GifEncoder& gif() { return *s().gif; }
    QRgb lastColour() const { return changeColour(changes - 1) | 0xFF000000u; }
    void changeAndTick()
    {
        for (int x = 0; x < kAreaWidth; ++x)
            fake.screen.image.setPixel(x, 0, changeColour(changes));
        ++changes;
        tick();
    }
    // Ticks with a change until the encoder has no room; each tick comes
    // back although the worker is held.
    void fillTheQueue()
    {
        for (int i = 0; i < 20 && gif().hasRoomForFrame(); ++i)
            changeAndTick();
        ASSERT_FALSE(gif().hasRoomForFrame());
    }
    bool encoderCaughtUp()
    {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (gif().framesEncoded() < gif().framesAdded() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        return gif().framesEncoded() >= gif().framesAdded();
    }
    testgif::DecodedGif saved()
    {
        const QString path = fake.files.programDirectory() + QStringLiteral("/lag.gif");
        fake.dialogs.saveAnswers = {path};
        saveRecording(*app);
        EXPECT_EQ(status(), QStringLiteral("保存成功!"));
        QString error;
        const auto decoded = testgif::decodeGifFile(path, &error);
        EXPECT_TRUE(decoded) << error.toStdString();
        return decoded.value_or(testgif::DecodedGif{});
    }
    QString framesShown() const { return main->状态条1->partText(1); }
};

int sumOfDelays(const testgif::DecodedGif& gif)
{
    return std::accumulate(gif.frames.begin(), gif.frames.end(), 0,
                           [](int sum, const testgif::DecodedFrame& frame) { return sum + frame.delayCs; });
}

// Ticks without room take nothing and count nothing; the stop comes back
// with the encoder still held, and the file, once it caught up, ends with
// the picture the screen showed at the stop.
TEST_F(EncoderLag, TicksAndTheStopComeBackAtOnceAndTheFileEndsWithTheStopsPicture)
{
    start();
    fillTheQueue();
    const int added = gif().framesAdded();
    for (int i = 0; i < 3; ++i)
        changeAndTick();
    EXPECT_EQ(gif().framesAdded(), added);
    EXPECT_EQ(s().frameCount, added + 1); // the frames added and the one held
    EXPECT_EQ(framesShown(), QString::number(s().frameCount));

    fake.clock.monotonic += 30;
    stop();
    EXPECT_FALSE(latch->forced()) << "the stop waited for the encoder";
    EXPECT_EQ(gif().framesEncoded(), 0); // still held: the stop did not wait
    EXPECT_FALSE(recording());
    EXPECT_TRUE(w().isVisible());
    EXPECT_EQ(status(), QStringLiteral("录制完成!"));
    // The held frame and the screen's last picture, which no tick took.
    EXPECT_EQ(gif().framesAdded(), added + 2);
    EXPECT_EQ(s().frameCount, added + 2);
    EXPECT_EQ(framesShown(), QString::number(added + 2));

    latch->open();
    ASSERT_TRUE(encoderCaughtUp());
    const testgif::DecodedGif file = saved();
    ASSERT_EQ(int(file.frames.size()), added + 2);
    EXPECT_EQ(file.frames.back().screen.pixel(0, 0), lastColour());
    EXPECT_EQ(sumOfDelays(file) * 10, s().clock.recordedMs(fake.clock.monotonic));
}

// A pause while the encoder has no room takes the screen's picture the ticks
// left untaken: it is the one that shows while paused, and a stop while
// paused ends the file with it, the delays adding up to the time recorded.
TEST_F(EncoderLag, APauseTakesTheUntakenPictureAndAStopWhilePausedEndsWithIt)
{
    start();
    fillTheQueue();
    changeAndTick(); // not taken: no room
    const int added = gif().framesAdded();
    fake.clock.monotonic += 30;
    runCommand(*app, Command::Pause);
    ASSERT_TRUE(recordingPaused(*app));
    EXPECT_EQ(gif().framesAdded(), added + 1); // the frame it ends
    const qint64 recordedMs = s().clock.recordedMs(fake.clock.monotonic);
    for (int i = 0; i < 10; ++i)
        changeAndTick(); // paused: none of these
    stop();
    EXPECT_EQ(gif().framesAdded(), added + 2);

    latch->open();
    ASSERT_TRUE(encoderCaughtUp());
    const testgif::DecodedGif file = saved();
    ASSERT_EQ(int(file.frames.size()), added + 2);
    EXPECT_EQ(file.frames.back().screen.pixel(0, 0), changeColour(changes - 11) | 0xFF000000u);
    EXPECT_EQ(sumOfDelays(file) * 10, recordedMs);
}

// A new recording over one the encoder is still busy with starts at once:
// the worker held in a frame of the old one is not waited for.
TEST_F(EncoderLag, StartOverABusyEncoderComesBackAtOnce)
{
    start();
    fillTheQueue();
    stop();
    s().hasUnsavedRecording = 0;
    start();
    EXPECT_FALSE(latch->forced()) << "the start waited for the encoder";
    EXPECT_TRUE(recording());
    EXPECT_EQ(gif().framesAdded(), 0);

    latch->open();
    changeAndTick();
    changeAndTick();
    stop();
    const testgif::DecodedGif file = saved();
    ASSERT_EQ(file.frames.size(), 2u);
    EXPECT_EQ(file.frames.back().screen.pixel(0, 0), lastColour());
}

// A preview or save of a running recording whose encoder is full: the call
// waits with the event loop turning (the timer that opens the latch fires
// meanwhile), the ticks that come during the wait take no frame, and the
// file holds the frames taken up to the command, ending with the screen's
// newest picture. The recording goes on.
TEST_F(EncoderLag, PreviewAndSaveWhileTheEncoderIsFullKeepTheLoopTurning)
{
    for (const bool preview : {false, true}) {
        SCOPED_TRACE(preview ? "preview" : "save");
        s().hasUnsavedRecording = 0;
        latchedEncoder();
        start();
        fillTheQueue();
        changeAndTick(); // left untaken for want of room
        const int kept = s().frameCount + 1;
        const QRgb shownAtCommand = lastColour();

        bool written = false;
        int firedWhileWaiting = 0;
        int ticksWhileWaiting = 0;
        QByteArray previewed;
        QTimer during;
        during.setInterval(1);
        QObject::connect(&during, &QTimer::timeout, [&] {
            if (app->preview && app->preview->isVisible()) {
                previewed = app->preview->图片框1->pictureBytes();
                app->preview->close();
                return;
            }
            if (written || !s().gate.frozen())
                return;
            // A tick comes during the wait before the encoder is let go, so
            // the check does not hang on the timer's grain (coarse on Windows).
            if (++firedWhileWaiting == 2) {
                latch->open();
                return;
            }
            ++ticksWhileWaiting;
            changeAndTick();
        });
        during.start();
        QString path = fake.files.programDirectory() + QStringLiteral("/during.gif");
        if (preview) {
            previewRecording(*app);
            path = previewFilePath(*app);
        } else {
            fake.dialogs.saveAnswers = {path};
            saveRecording(*app);
        }
        written = true;
        during.stop();

        EXPECT_FALSE(latch->forced()) << "the command waited for the encoder";
        EXPECT_GE(ticksWhileWaiting, 1);
        EXPECT_TRUE(recording());
        QString error;
        const auto file = preview ? testgif::decodeGifBytes(previewed, &error) : testgif::decodeGifFile(path, &error);
        ASSERT_TRUE(file) << error.toStdString();
        ASSERT_EQ(int(file->frames.size()), kept) << ticksWhileWaiting << " ticks during the wait";
        EXPECT_EQ(file->frames.back().screen.pixel(0, 0), shownAtCommand);

        // What changed during the wait comes with the next tick; the file
        // at the stop lasts as long as the recording.
        tick();
        fake.clock.monotonic += 40;
        stop();
        ASSERT_TRUE(encoderCaughtUp());
        const testgif::DecodedGif last = saved();
        EXPECT_EQ(int(last.frames.size()), s().frameCount);
        EXPECT_EQ(last.frames.back().screen.pixel(0, 0), lastColour());
        EXPECT_EQ(sumOfDelays(last) * 10, s().clock.recordedMs(fake.clock.monotonic));
    }
}

} // namespace

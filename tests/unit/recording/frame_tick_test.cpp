#include "recording_fixture.h"

namespace {

const QRgb kScreenColour = qRgb(0x40, 0x80, 0xC0);

// The screen of a few distinct pixels, so that a crop can be told apart.
QImage markedScreen(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kScreenColour);
    for (int y = 0; y < height; y += 7)
        for (int x = 0; x < width; x += 5)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
    return image;
}

} // namespace

class FrameTick : public RecordingFixture {
protected:
    void SetUp() override
    {
        fake.screen.image = markedScreen(640, 480);
        fake.screen.pointerX = 600; // off the area until a test moves it
        fake.screen.pointerY = 5;
    }
    void startOn(const CaptureRect& rect)
    {
        s().captureRect = rect;
        start();
        ASSERT_TRUE(recording());
    }
};

TEST_F(FrameTick, FirstTickTakesTheAreaCutOutOfTheScreen)
{
    startOn({100, 50, 300, 200});
    tick();
    ASSERT_EQ(takenFrames().size(), 1u);
    const QImage frame = frameImage(0);
    ASSERT_EQ(frame.size(), QSize(200, 150));
    EXPECT_TRUE(frame == fake.screen.image.copy(100, 50, 200, 150));
    EXPECT_EQ(s().frameCount, 1);
    EXPECT_EQ(s().lastScreen, fake.screen.snapshotScreen());
    EXPECT_EQ(s().lastMouseX, 600);
    EXPECT_EQ(s().lastMouseY, 5);
}

TEST_F(FrameTick, EveryFrameIsTheAreaOfItsOwnSnapshot)
{
    fake.screen.pointerX = -40; // the arrow lies off the screen
    // A band of whole rows, the whole screen, and an area inside it.
    for (const CaptureRect rect :
         {CaptureRect{0, 100, 640, 300}, CaptureRect{0, 0, 640, 480}, CaptureRect{3, 7, 613, 477}}) {
        SCOPED_TRACE(rect.top);
        s().hasUnsavedRecording = 0;
        fake.screen.image = markedScreen(640, 480);
        startOn(rect);
        for (int i = 0; i < 3; ++i) {
            fake.screen.image.fill(qRgb(10 * i, 200, 30 * i));
            fake.screen.image.setPixel(rect.left + i, rect.bottom - 1, qRgb(255, 255, 0));
            tick();
            ASSERT_EQ(takenFrames().size(), size_t(i + 1));
            EXPECT_TRUE(frameImage(size_t(i))
                        == fake.screen.image.copy(rect.left, rect.top, rect.width(), rect.height()))
                << i;
        }
        stop();
    }
}

TEST_F(FrameTick, PointerMovesAndChangesOutsideTheAreaAddFrames)
{
    startOn({0, 0, 100, 100});
    tick();
    for (int i = 0; i < 3; ++i) {
        fake.screen.pointerY += 1; // pointer only
        tick();
    }
    EXPECT_EQ(takenFrames().size(), 4u);
    fake.screen.image.setPixel(500, 400, qRgb(9, 9, 9)); // far outside the area
    tick();
    ASSERT_EQ(takenFrames().size(), 5u);
    EXPECT_EQ(takenFrames()[4], takenFrames()[3]);
}

TEST_F(FrameTick, ArrowIsDrawnWithItsCornerAtThePointer)
{
    fake.screen.image.fill(qRgb(128, 128, 128));
    fake.screen.pointerX = 100;
    fake.screen.pointerY = 60;
    startOn({50, 40, 250, 200});
    tick();
    const QImage frame = frameImage(0);
    const QPoint pointer(100 - 50, 60 - 40);
    // The tip (black outline) 2 right of and 4 below the pointer, the white
    // body inside it, and the image's transparent corner leaves the screen.
    EXPECT_EQ(frame.pixel(pointer + QPoint(2, 4)), qRgb(0, 0, 0));
    EXPECT_EQ(frame.pixel(pointer + QPoint(3, 6)), qRgb(255, 255, 255));
    EXPECT_EQ(frame.pixel(pointer + QPoint(3, 14)), qRgb(255, 255, 255));
    EXPECT_EQ(frame.pixel(pointer), qRgb(128, 128, 128));
    EXPECT_EQ(frame.pixel(pointer + QPoint(1, 3)), qRgb(128, 128, 128));
    EXPECT_EQ(frame.pixel(pointer + QPoint(20, 4)), qRgb(128, 128, 128));
    // The arrow never reaches the last screen: it stays as captured.
    EXPECT_EQ(s().lastScreen, picture::encode(fake.screen.image));
}

// Frames are drawn in their own bytes: one frame's arrow never shows in
// another, and the arrow is cut where the area leaves the screen.
TEST_F(FrameTick, EachFrameShowsOnlyItsOwnArrowAndNoneBeyondTheScreen)
{
    fake.screen.image.fill(qRgb(128, 128, 128));
    startOn({0, 0, 640, 480}); // the whole screen
    const QPoint pointers[] = {{100, 60}, {300, 200}, {500, 400}};
    for (const QPoint p : pointers) {
        fake.screen.pointerX = p.x();
        fake.screen.pointerY = p.y();
        tick();
    }
    ASSERT_EQ(takenFrames().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const QImage frame = frameImage(i);
        for (size_t j = 0; j < 3; ++j)
            EXPECT_EQ(frame.pixel(pointers[j] + QPoint(3, 6)), i == j ? qRgb(255, 255, 255) : qRgb(128, 128, 128))
                << "frame " << i << ", arrow " << j;
    }
    stop();

    // The arrow's body crosses the screen's right edge (x = 640).
    s().hasUnsavedRecording = 0;
    fake.screen.pointerX = 636;
    fake.screen.pointerY = 420;
    startOn({560, 400, 760, 550});
    tick();
    const QImage frame = frameImage(0);
    EXPECT_EQ(frame.pixel(636 - 560 + 3, 20 + 6), qRgb(255, 255, 255));
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 640 - 560; x < frame.width(); ++x)
            ASSERT_EQ(frame.pixel(x, y), qRgb(0, 0, 0)) << x << "," << y;
}

TEST_F(FrameTick, FollowTheMouseMovesTheAreaAndBlackFillsBeyondTheScreen)
{
    fake.screen.image.fill(qRgb(128, 128, 128));
    w().选择框_跟随鼠标->setChecked(true);
    w().选择框_跟随鼠标->setEnabled(false); // read even while disabled
    startOn({100, 100, 300, 250});
    fake.screen.pointerX = 30;
    fake.screen.pointerY = 40;
    tick();
    EXPECT_EQ(s().captureRect, (CaptureRect{30, 40, 230, 190}));
    EXPECT_EQ(frameImage(0).pixel(2, 4), qRgb(0, 0, 0)); // the arrow at the frame's corner

    fake.screen.pointerX = 600; // near the right and bottom edges
    fake.screen.pointerY = 400;
    tick();
    EXPECT_EQ(s().captureRect, (CaptureRect{600, 400, 800, 550}));
    const QImage frame = frameImage(1);
    ASSERT_EQ(frame.size(), QSize(200, 150));
    EXPECT_EQ(frame.pixel(2, 4), qRgb(0, 0, 0));
    EXPECT_EQ(frame.pixel(39, 79), qRgb(128, 128, 128));
    EXPECT_EQ(frame.pixel(40, 10), qRgb(0, 0, 0));
    EXPECT_EQ(frame.pixel(10, 80), qRgb(0, 0, 0));
    EXPECT_EQ(frame.pixel(199, 149), qRgb(0, 0, 0));

    // The area moved with its size, so the next start records it.
    stop();
    fake.dialogs.answers = {msgbox::Answer::No};
    start();
    EXPECT_EQ(fake.dialogs.messages.back().text, QStringLiteral("上次录制信息未保存,是否保存?"));
    EXPECT_TRUE(recording());
    EXPECT_EQ(s().areaWidth, 200);
    EXPECT_EQ(s().areaHeight, 150);
}

TEST_F(FrameTick, StatusBarShowsFramesSecondsAndRecording)
{
    startOn({0, 0, 100, 100});
    fake.clock.monotonic += 1500;
    tickNow();
    fake.clock.monotonic += 1500;
    tickNow();
    EXPECT_EQ(w().状态条1->partText(1), QStringLiteral("1"));
    EXPECT_EQ(w().状态条1->partText(3), QStringLiteral("3"));
    EXPECT_EQ(status(), QStringLiteral("正在录制..."));
    EXPECT_EQ(w().状态条1->partText(0), QStringLiteral("帧数"));
}

TEST_F(FrameTick, FrameLimitStopsInTheTickThatAddsTheLastFrame)
{
    struct Case {
        int limit;
        int framesAtStop; // 0: never stops
    };
    for (const Case c : {Case{20, 20}, Case{1, 1}, Case{0, 0}, Case{-3, 0}}) {
        SCOPED_TRACE(c.limit);
        s().hasUnsavedRecording = 0;
        s().stopByFramesOn = 1;
        s().stopFrameCount = c.limit;
        startOn({0, 0, 100, 100});
        int ticks = 0;
        while (recording() && ticks < 30) {
            nudgePointer();
            tick();
            ++ticks;
        }
        if (c.framesAtStop == 0) {
            EXPECT_TRUE(recording());
            EXPECT_EQ(takenFrames().size(), 30u);
            EXPECT_EQ(status(), QStringLiteral("正在录制..."));
            stop();
            continue;
        }
        EXPECT_EQ(ticks, c.framesAtStop);
        EXPECT_EQ(spy->frames.size(), size_t(c.framesAtStop));
        EXPECT_EQ(status(), QStringLiteral("录制完成!"));
        EXPECT_EQ(w().状态条1->partText(1), QString::number(c.framesAtStop));
        EXPECT_TRUE(w().isVisible());
        EXPECT_TRUE(w().按钮_保存->isEnabled());
    }
}

TEST_F(FrameTick, LimitLoweredBelowWhatIsRecordedStopsAtTheNextTick)
{
    struct Case {
        const char* limit;
        int framesOn, frames, timeOn, seconds; // the lowered limits
    };
    for (const Case c :
         {Case{"frames", 1, 3, 0, 0}, Case{"frames to the count", 1, 5, 0, 0}, Case{"seconds", 0, 0, 1, 2}}) {
        SCOPED_TRACE(c.limit);
        s().hasUnsavedRecording = 0;
        s().stopByFramesOn = 1;
        s().stopFrameCount = 100;
        s().stopByTimeOn = 1;
        s().stopSeconds = 100;
        startOn({0, 0, 100, 100});
        for (int i = 0; i < 5; ++i) { // 5 frames in 2.5 s
            nudgePointer();
            tick();
        }
        // Changed in the settings window while recording.
        s().stopByFramesOn = c.framesOn;
        s().stopFrameCount = c.frames;
        s().stopByTimeOn = c.timeOn;
        s().stopSeconds = c.seconds;
        tick(); // still: no frame comes, the limit stops all the same
        EXPECT_FALSE(recording());
        EXPECT_EQ(status(), QStringLiteral("录制完成!"));
        EXPECT_EQ(spy->frames.size(), 5u); // all handed over, the last one with its time
    }
}

TEST_F(FrameTick, TimeLimitStopsAtTheFirstTickAtOrPastIt)
{
    s().stopByTimeOn = 1;
    s().stopSeconds = 10;
    startOn({0, 0, 100, 100});
    tick();
    // Late ticks, 3.1 s apart: the elapsed seconds go 3, 6, 9, 12 and never
    // equal the limit; the still ticks count too.
    std::vector<int> seen;
    while (recording() && seen.size() < 10) {
        fake.clock.monotonic += 3100;
        tickNow();
        seen.push_back(s().elapsedSeconds);
    }
    EXPECT_EQ(seen, (std::vector<int>{3, 6, 9, 12}));
    EXPECT_FALSE(recording());
    EXPECT_EQ(status(), QStringLiteral("录制完成!"));
    EXPECT_EQ(w().状态条1->partText(3), QStringLiteral("12"));
    EXPECT_EQ(spy->frames.size(), 1u);
}

TEST_F(FrameTick, TimeLimitOfZeroOrLessNeverStops)
{
    for (const int limit : {0, -5}) {
        s().hasUnsavedRecording = 0;
        s().stopByTimeOn = 1;
        s().stopSeconds = limit;
        startOn({0, 0, 100, 100});
        for (int i = 0; i < 5; ++i) {
            fake.clock.monotonic += 1000;
            tickNow();
        }
        EXPECT_TRUE(recording()) << limit;
        stop();
    }
}

TEST_F(FrameTick, RecordingAcrossTheFullHourCountsOnAndStopsAtItsLimit)
{
    s().stopByTimeOn = 1;
    s().stopSeconds = 30;
    fake.clock.minuteSecond = 59 * 60 + 50; // 10 s before the full hour
    startOn({0, 0, 100, 100});
    EXPECT_EQ(s().startSecond, 59 * 60 + 50);
    for (int second = 1; second <= 40 && recording(); ++second) {
        fake.clock.monotonic += 1000;
        fake.clock.minuteSecond = (59 * 60 + 50 + second) % 3600;
        tickNow();
        EXPECT_EQ(s().elapsedSeconds, second);
        EXPECT_EQ(w().状态条1->partText(3), QString::number(second));
    }
    EXPECT_FALSE(recording());
    EXPECT_EQ(s().elapsedSeconds, 30);
}

TEST_F(FrameTick, DelayBeyondSixteenBitsIsPassedAsTheLongest)
{
    setIntervalMs("999999"); // 99999 hundredths per tick
    startOn({0, 0, 100, 100});
    tick();
    tick(); // still: the first frame has been shown for 199998 hundredths
    nudgePointer();
    tick();
    fake.clock.monotonic += 999999;
    stop();
    EXPECT_EQ(delays(), (std::vector<int>{65535, 65535}));
}

// While the encoder lags behind, ticks keep time without handing it a
// frame: the frame on the screen stays longer, and a change made meanwhile
// is taken once there is room, even if the screen then stood still.
TEST_F(FrameTick, EncoderWithoutRoomHoldsTheFrameLongerAndTakesTheChangeLater)
{
    startOn({0, 0, 100, 100});
    tick();
    ASSERT_EQ(takenFrames().size(), 1u);
    const Picture first = takenFrames()[0];

    spy->queueFull = true;
    fake.screen.image.fill(qRgb(200, 10, 10));
    for (int i = 0; i < 4; ++i)
        tick();
    EXPECT_TRUE(spy->frames.empty());
    EXPECT_EQ(s().held.picture(), first);
    EXPECT_EQ(s().frameCount, 1);

    spy->queueFull = false;
    tick();
    ASSERT_EQ(spy->frames.size(), 1u);
    EXPECT_EQ(spy->frames[0].picture, first);
    EXPECT_EQ(s().frameCount, 2);
    EXPECT_TRUE(frameImage(1) == fake.screen.image.copy(0, 0, 100, 100));

    fake.clock.monotonic += 30;
    stop();
    // The first frame covers the start and every tick without room.
    const std::vector<int> want{(6 * frameIntervalMs(w())) / 10, 3};
    EXPECT_EQ(delays(), want);
    EXPECT_EQ(s().clock.recordedMs(fake.clock.monotonic) / 10, want[0] + want[1]);
}

TEST_F(FrameTick, RefusedFrameStopsTheRecordingUncountedAndKeepsTheFramesBefore)
{
    // Refused when the next change hands it over, or at the stop; or the
    // encoder's worker failed, which the next tick finds.
    enum class When { NextChange, Stop, WorkerFailed };
    for (const When when : {When::NextChange, When::Stop, When::WorkerFailed}) {
        SCOPED_TRACE(int(when));
        s().hasUnsavedRecording = 0;
        startOn({0, 0, 100, 100});
        for (int i = 0; i < 3; ++i) {
            nudgePointer();
            tick();
        }
        ASSERT_TRUE(recording());
        ASSERT_EQ(spy->frames.size(), 2u); // the third is held
        spy->refuseFrames = when != When::WorkerFailed;
        spy->workerFailed = when == When::WorkerFailed;
        const bool atStop = when == When::Stop;
        if (atStop) {
            stop();
        } else {
            if (when == When::NextChange)
                nudgePointer();
            tick(); // after a worker failure, a still tick stops too
        }
        EXPECT_FALSE(recording());
        EXPECT_EQ(status(), QStringLiteral("帧编码失败,录制已停止!"));
        EXPECT_EQ(s().frameCount, 2);
        EXPECT_EQ(w().状态条1->partText(1), QStringLiteral("2"));
        EXPECT_EQ(spy->frames.size(), 2u);
        EXPECT_TRUE(takenFrames().size() == 2u); // nothing left held
        EXPECT_TRUE(w().按钮_保存->isEnabled());
        EXPECT_EQ(s().hasUnsavedRecording, 1);
        spy->refuseFrames = false;
    }
}

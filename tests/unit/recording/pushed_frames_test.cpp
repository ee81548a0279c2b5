// The tick on a screen that pushes its pictures (the fake platform's push
// mode): a frame when a picture comes or the pointer moves, none while the
// screen is still, the delays, the limits, pictures of another size and the
// end of the pictures.
#include "recording_fixture.h"
#include "support/warning_capture.h"

#include <numeric>

namespace {

// A screen of one colour with a few distinct pixels, so that a crop can be
// told apart.
QImage markedScreen(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    for (int y = 0; y < height; y += 7)
        for (int x = 0; x < width; x += 5)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
    return image;
}

QImage area(const QImage& screen, const CaptureRect& rect)
{
    return screen.copy(rect.left, rect.top, rect.width(), rect.height());
}

} // namespace

class PushedFrameTick : public RecordingFixture {
protected:
    const CaptureRect kArea{100, 50, 300, 200};

    void SetUp() override
    {
        fake.screen.pushesFrames = true;
        fake.screen.pointerX = 600; // off the area until a test moves it
        fake.screen.pointerY = 5;
    }
    void startOn(const CaptureRect& rect)
    {
        s().captureRect = rect;
        start();
        ASSERT_TRUE(recording());
    }
    std::int64_t nowCs() { return s().clock.recordedMs(fake.clock.monotonic) / 10; }
    int delaysSum() const
    {
        const std::vector<int> all = delays();
        return std::accumulate(all.begin(), all.end(), 0);
    }
};

TEST_F(PushedFrameTick, ArrivingPicturesAddFramesAndAStillScreenAddsNone)
{
    startOn(kArea);
    EXPECT_TRUE(fake.screen.framesOpen());
    EXPECT_EQ(fake.screen.framesArea, kArea);

    // Before the first picture there is nothing to show, whatever the pointer does.
    nudgePointer();
    tick();
    EXPECT_TRUE(takenFrames().empty());

    const QImage first = markedScreen(640, 480, qRgb(0x40, 0x80, 0xC0));
    fake.screen.deliverFrame(first);
    tick();
    ASSERT_EQ(takenFrames().size(), 1u);
    EXPECT_TRUE(frameImage(0) == area(first, kArea));

    // A still screen: no picture comes, no frame is added.
    for (int i = 0; i < 5; ++i)
        tick();
    EXPECT_EQ(takenFrames().size(), 1u);
    EXPECT_EQ(s().frameCount, 1);

    // Two pictures between ticks: the newer is taken; the same again is no change.
    const QImage third = markedScreen(640, 480, qRgb(200, 30, 30));
    fake.screen.deliverFrame(markedScreen(640, 480, qRgb(10, 200, 10)));
    fake.screen.deliverFrame(third);
    tick();
    fake.screen.deliverFrame(third);
    tick();
    ASSERT_EQ(takenFrames().size(), 2u);
    EXPECT_TRUE(frameImage(1) == area(third, kArea));
    EXPECT_EQ(fake.screen.snapshotCount, 0); // no tick took a snapshot

    stop();
    EXPECT_FALSE(fake.screen.framesOpen());
    fake.screen.deliverFrame(first); // no recording takes it
    EXPECT_EQ(spy->frames.size(), 2u);
}

TEST_F(PushedFrameTick, PointerMovedOnAStillScreenAddsAFrameWithTheArrowMoved)
{
    const QRgb grey = qRgb(128, 128, 128);
    QImage screen(640, 480, QImage::Format_RGB32);
    screen.fill(grey);
    fake.screen.pointerX = 150;
    fake.screen.pointerY = 100;
    startOn(kArea);
    fake.screen.deliverFrame(screen);
    tick();
    fake.screen.pointerX = 200;
    fake.screen.pointerY = 120;
    tick();
    tick();
    ASSERT_EQ(takenFrames().size(), 2u);
    // The arrow's white body 3 right of and 6 below the pointer.
    const QPoint before = QPoint(150, 100) - QPoint(kArea.left, kArea.top) + QPoint(3, 6);
    const QPoint after = QPoint(200, 120) - QPoint(kArea.left, kArea.top) + QPoint(3, 6);
    EXPECT_EQ(frameImage(0).pixel(before), qRgb(255, 255, 255));
    EXPECT_EQ(frameImage(1).pixel(before), grey);
    EXPECT_EQ(frameImage(1).pixel(after), qRgb(255, 255, 255));
    EXPECT_EQ(s().lastScreen, picture::encode(screen)); // the screen as it came, no arrow
}

TEST_F(PushedFrameTick, DelaysAddUpToTheTimeRecorded)
{
    startOn(kArea);
    // Pictures at the 1st, 4th, 5th and 9th of 12 ticks; the pointer moves at the 11th.
    std::vector<std::int64_t> changes{0};
    for (int i = 1; i <= 12; ++i) {
        if (i == 1 || i == 4 || i == 5 || i == 9)
            fake.screen.deliverFrame(markedScreen(640, 480, qRgb(20 * i, 100, 50)));
        if (i == 11)
            nudgePointer();
        tick();
        if (i == 4 || i == 5 || i == 9 || i == 11)
            changes.push_back(nowCs());
    }
    fake.clock.monotonic += 37;
    stop();
    changes.push_back(nowCs());
    std::vector<int> want;
    for (size_t i = 1; i < changes.size(); ++i)
        want.push_back(int(changes[i] - changes[i - 1]));
    EXPECT_EQ(delays(), want);
    EXPECT_EQ(delaysSum(), nowCs());
}

TEST_F(PushedFrameTick, LimitsStopAsOnAPolledScreen)
{
    struct Case {
        const char* limit;
        int frames, seconds; // 0: that limit off
        bool picturesEachTick;
        int ticksAtStop, framesAtStop;
    };
    // The default interval is half a second.
    for (const Case c : {Case{"frames", 3, 0, true, 3, 3}, Case{"seconds, still screen", 0, 2, false, 4, 1},
                         Case{"seconds, changing screen", 0, 2, true, 4, 4}}) {
        SCOPED_TRACE(c.limit);
        s().hasUnsavedRecording = 0;
        s().stopByFramesOn = c.frames > 0 ? 1 : 0;
        s().stopFrameCount = c.frames;
        s().stopByTimeOn = c.seconds > 0 ? 1 : 0;
        s().stopSeconds = c.seconds;
        startOn(kArea);
        int ticks = 0;
        while (recording() && ticks < 20) {
            if (c.picturesEachTick || ticks == 0)
                fake.screen.deliverFrame(markedScreen(640, 480, qRgb(ticks * 10, 0, 0)));
            tick();
            ++ticks;
        }
        EXPECT_EQ(ticks, c.ticksAtStop);
        EXPECT_EQ(spy->frames.size(), size_t(c.framesAtStop));
        EXPECT_EQ(status(), QStringLiteral("录制完成!"));
        EXPECT_FALSE(fake.screen.framesOpen());
        EXPECT_EQ(delaysSum(), nowCs());
    }
}

// Pictures of another size (a monitor's resolution changed): the recording
// goes on at its own size, its area cut out of each picture at its place and
// black where the picture does not reach.
TEST_F(PushedFrameTick, PicturesOfAnotherSizeAreCutAtTheAreaAndBlackBeyond)
{
    const CaptureRect rect{300, 200, 500, 350};
    startOn(rect);
    const QImage normal = markedScreen(640, 480, qRgb(10, 20, 30));
    const QImage smaller = markedScreen(400, 300, qRgb(40, 50, 60));
    const QImage larger = markedScreen(800, 600, qRgb(70, 80, 90));
    for (const QImage& screen : {normal, smaller, larger}) {
        fake.screen.deliverFrame(screen);
        tick();
    }
    ASSERT_TRUE(recording());
    ASSERT_EQ(takenFrames().size(), 3u);
    EXPECT_TRUE(frameImage(0) == area(normal, rect));
    QImage cut(200, 150, QImage::Format_RGB32);
    cut.fill(Qt::black);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            cut.setPixel(x, y, smaller.pixel(300 + x, 200 + y));
    EXPECT_TRUE(frameImage(1) == cut);
    EXPECT_TRUE(frameImage(2) == area(larger, rect));
    stop();
    EXPECT_EQ(status(), QStringLiteral("录制完成!"));
    EXPECT_EQ(spy->frames.size(), 3u);
}

// The screen's pictures end (the desktop closed its stream): the recording
// stops with what it has, says why, and stays saveable. A picture that came
// just before the end is still recorded.
TEST_F(PushedFrameTick, EndOfThePicturesStopsTheRecordingAndKeepsItSaveable)
{
    for (const bool anyPicture : {true, false}) {
        SCOPED_TRACE(anyPicture);
        s().hasUnsavedRecording = 0;
        fake.dialogs.messages.clear();
        WarningCapture warnings;
        startOn(kArea);
        if (anyPicture) {
            fake.screen.deliverFrame(markedScreen(640, 480, qRgb(1, 2, 3)));
            tick();
            fake.screen.deliverFrame(markedScreen(640, 480, qRgb(4, 5, 6)));
        }
        fake.screen.endFrames(QStringLiteral("the session was closed"));
        if (anyPicture) {
            tick();
            ASSERT_TRUE(recording());
        }
        tick();
        EXPECT_FALSE(recording());
        EXPECT_FALSE(fake.screen.framesOpen());
        EXPECT_EQ(status(), QStringLiteral("屏幕画面中断,录制已停止!"));
        EXPECT_EQ(w().statusToolTip(), QStringLiteral("画面来源已关闭 (the session was closed)"));
        EXPECT_TRUE(warnings.lines().contains(
            QStringLiteral("Tamrow: 屏幕画面中断,录制已停止: 画面来源已关闭 (the session was closed)")))
            << warnings.lines().join(QLatin1Char('\n')).toStdString();
        const size_t frames = anyPicture ? 2 : 0;
        EXPECT_EQ(spy->frames.size(), frames);
        EXPECT_EQ(s().frameCount, int(frames));
        EXPECT_EQ(delaysSum(), anyPicture ? nowCs() : 0);
        // A recording that got no picture recorded nothing: the next start
        // has nothing to ask about.
        EXPECT_EQ(s().hasUnsavedRecording, anyPicture ? 1 : 0);
        EXPECT_TRUE(w().按钮_保存->isEnabled());
        // Said in a message box too, since the window may have been hidden.
        ASSERT_EQ(fake.dialogs.messages.size(), 1u);
        EXPECT_EQ(fake.dialogs.messages[0].text,
                  QStringLiteral("屏幕画面中断,录制已停止!\n画面来源已关闭 (the session was closed)"));
    }
}

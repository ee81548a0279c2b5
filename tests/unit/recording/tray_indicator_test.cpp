// The tray icon during a recording: the red dot and a tip with the frames and
// seconds, kept up to date by the frame tick and by the 100 ms watcher, and
// the plain icon with "Tamrow" once the recording stops.
#include "recording_fixture.h"

#include "recording/tray_indicator.h"
#include "ui/program_assets.h"

namespace {

bool isRed(QRgb pixel)
{
    return qRed(pixel) > 180 && qGreen(pixel) < 80 && qBlue(pixel) < 80;
}

// Whether the icon, drawn at `side` pixels, is red where the dot goes.
bool showsRedDot(const QIcon& icon, int side)
{
    const QImage image = icon.pixmap(side, side).toImage();
    return image.width() == side && isRed(image.pixel(side * 3 / 4, side * 3 / 4));
}

class TrayIndicatorTest : public RecordingFixture {
protected:
    TrayIndicatorTest()
    {
        selectArea(10, 10, 110, 90);
        setIntervalMs(QStringLiteral("2000"));
    }
    void watcherTick() { emit w().时钟_等待->tick(); }
};

TEST_F(TrayIndicatorTest, TipCountsFramesAndSecondsWhileRecording)
{
    ASSERT_EQ(fake.tray.tip, QStringLiteral("Tamrow"));
    ASSERT_FALSE(showsRedDot(fake.tray.icon, 32)) << "the program icon itself is red there";

    start();
    for (int side : {16, 22, 32, 48})
        EXPECT_TRUE(showsRedDot(fake.tray.icon, side)) << side;
    EXPECT_EQ(fake.tray.tip, QStringLiteral("Tamrow 录制中: 帧数 0, 时间 0 秒"));

    tick(); // a frame, two seconds in
    EXPECT_EQ(fake.tray.tip, QStringLiteral("Tamrow 录制中: 帧数 1, 时间 2 秒"));

    // Between two frames of a long interval the watcher moves the seconds on.
    fake.clock.monotonic += 1000;
    watcherTick();
    EXPECT_EQ(fake.tray.tip, QStringLiteral("Tamrow 录制中: 帧数 1, 时间 3 秒"));
    // An unchanged tip is not set again.
    const qsizetype tipsSet = fake.tray.tipsSet.size();
    watcherTick();
    EXPECT_EQ(fake.tray.tipsSet.size(), tipsSet);
}

TEST_F(TrayIndicatorTest, EveryStopGivesBackThePlainIconAndTip)
{
    struct Case {
        const char* name;
        std::function<void()> stop;
    } cases[] = {
        {"stop key", [this] { ASSERT_TRUE(fake.hotkeys.press(hotkey::kModNone, hotkey::kVkF1 + 1)); }},
        {"frame limit",
         [this] {
             s().stopByFramesOn = 1;
             s().stopFrameCount = 1;
             tick();
         }},
        {"encoder failure",
         [this] {
             spy->workerFailed = true;
             tick();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s().hasUnsavedRecording = 0;
        s().stopByFramesOn = 0;
        start();
        ASSERT_TRUE(recording());
        ASSERT_TRUE(showsRedDot(fake.tray.icon, 32));

        c.stop();

        ASSERT_FALSE(recording());
        EXPECT_EQ(fake.tray.tip, QStringLiteral("Tamrow"));
        EXPECT_FALSE(showsRedDot(fake.tray.icon, 32));
        EXPECT_EQ(fake.tray.icon.pixmap(32, 32).toImage(), assets::programIcon().pixmap(32, 32).toImage());
        // The watcher leaves the stopped tip alone.
        fake.clock.monotonic += 1000;
        watcherTick();
        EXPECT_EQ(fake.tray.tip, QStringLiteral("Tamrow"));
    }
}

} // namespace

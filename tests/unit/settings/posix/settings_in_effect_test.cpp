// The settings a recording uses are the ones the window shows and the file
// keeps: saved settings apply after a restart without the window, and
// opening the window during a recording leaves the recording alone.
#include "recording/frame_tick.h"
#include "recording/recording_control.h"
#include "settings_fixture.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

class SettingsInEffectTest : public SettingsFixture {
protected:
    SettingsInEffectTest()
    {
        fake.screen.image = QImage(160, 120, QImage::Format_RGB32);
        fake.screen.image.fill(Qt::blue);
        fake.screen.pointerX = 150; // the arrow stays off the area
        fake.screen.pointerY = 110;
    }

    bool recording() const { return main->时钟_录制->intervalMs() > 0; }
    void startOn(const CaptureRect& area)
    {
        s().captureRect = area;
        s().hasUnsavedRecording = 0;
        startRecording(*app);
        ASSERT_TRUE(recording());
    }
    // One tick, one interval after the last, that adds a frame (the
    // pointer moved).
    void frameTick()
    {
        fake.clock.monotonic += frameIntervalMs(*main);
        fake.screen.pointerX ^= 1;
        onRecordingTick(*app);
    }
    QImage frame(size_t index) const { return picture::view(spy->frames.at(index).picture).copy(); }
    static int redPixels(const QImage& image)
    {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                count += c.red() > 160 && c.green() < 90 && c.blue() < 90;
            }
        return count;
    }
    static bool settingsWindowExists()
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<SettingsWindow*>(top))
                return true;
        return false;
    }
};

TEST_F(SettingsInEffectTest, SavedSettingsRecordAfterARestartWithoutOpeningTheWindow)
{
    fake.dialogs.fontResult =
        FontChoice{.faceName = QString(), .size = 20, .bold = true, .italic = true, .colour = 0x000000FF};
    withSettings([&](SettingsWindow& w) {
        w.选择框_文字->click();
        w.编辑框_文字内容->setPlainText(QStringLiteral("MMMM"));
        w.按钮_字体->click();
        w.编辑框_总帧数->setText(QStringLiteral("3"));
        w.选择框_总帧数->click();
        w.按钮_确定->click();
    });

    restart();
    EXPECT_FALSE(settingsWindowExists());
    EXPECT_EQ(s().textWatermarkOn, 1);
    EXPECT_EQ(s().watermarkFontItalic, 1);
    startOn({0, 0, 120, 80});
    int ticks = 0;
    while (recording() && ticks < 10) {
        frameTick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 3); // the restored frame limit
    ASSERT_EQ(spy->frames.size(), 3u);
    EXPECT_EQ(status(), QStringLiteral("录制完成!"));
    const QImage stamped = frame(0);
    EXPECT_GT(redPixels(stamped.copy(0, 0, 60, 40)), 20); // the red text at the top left
    EXPECT_EQ(redPixels(stamped.copy(60, 40, 60, 40)), 0);

    // The italic style is in the frames: the same text upright looks different.
    s().watermarkFontItalic = 0;
    startOn({0, 0, 120, 80});
    frameTick();
    stopRecording(*app); // hands over the frame on the screen
    ASSERT_EQ(spy->frames.size(), 1u);
    EXPECT_GT(redPixels(frame(0)), 20);
    EXPECT_FALSE(frame(0) == stamped);
    EXPECT_FALSE(settingsWindowExists());
}

TEST_F(SettingsInEffectTest, OpeningTheWindowDuringARecordingPastTheLayoutLimitsKeepsItRunning)
{
    struct Case {
        const char* name;
        QStringList config;
        std::function<void()> recordPastTheLayoutLimit;
        int frameLimit, seconds; // in effect throughout
    };
    const Case cases[] = {
        {"PastFrame500",
         {"[自动停止]", "选择框_总帧数.选中=真", "编辑框_总帧数.内容=1000"},
         [&] {
             for (int i = 0; i < 501; ++i)
                 frameTick();
         },
         1000,
         30},
        {"Past30Seconds",
         {"[自动停止]", "选择框_总时间.选中=真", "编辑框_总时间.内容=60"},
         [&] {
             frameTick();
             fake.clock.monotonic += 45'000;
             frameTick();
         },
         500,
         60},
    };
    for (const Case& c : cases) {
        restartWith(c.config);
        startOn({0, 0, 40, 30});
        c.recordPastTheLayoutLimit();
        ASSERT_TRUE(recording()) << c.name;
        const int frames = s().frameCount;

        bool opened = false;
        QTimer::singleShot(0, main.get(), [&] {
            SettingsWindow* window = app->settings;
            opened = window != nullptr;
            frameTick(); // the recording goes on while the window is open
            EXPECT_TRUE(recording()) << c.name;
            if (window)
                window->按钮_取消->click();
        });
        fake.hotkeys.press(0, 116); // F5
        settle();
        EXPECT_TRUE(opened) << c.name;
        frameTick();
        EXPECT_TRUE(recording()) << c.name;
        EXPECT_EQ(s().frameCount, frames + 2) << c.name;
        EXPECT_EQ(s().stopFrameCount, c.frameLimit) << c.name;
        EXPECT_EQ(s().stopSeconds, c.seconds) << c.name;
        stopRecording(*app);
    }
}

} // namespace

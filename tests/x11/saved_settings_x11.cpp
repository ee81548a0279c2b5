// The real program on a real X server started on a config.ini: the saved
// watermark and frame limit are in effect from the start, and a recording
// made without ever opening the settings window carries them.
#include "config_backup.h"

#include "app/program.h"
#include "core/app_context.h"
#include "recording/recording_control.h"
#include "support/spy_encoder.h"
#include "support/waits.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A pixel counts when its red is above 160 and its green and blue are below 90, so text edges that
// are only slightly blended still count: (200, 80, 80) does, (160, 0, 0) does not.
int redPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.red() > 160 && c.green() < 90 && c.blue() < 90;
        }
    return count;
}

} // namespace

TEST(SavedSettingsOnX11, ApplyAtStartAndRecordWithoutTheWindow)
{
    int argc = 1;
    char name[] = "tamrow";
    char* argv[] = {name, nullptr};
    QApplication qapp(argc, argv);
    ConfigBackup backup;
    // The frame limit of 1 lets the recording end by itself. The text colour 255 has only its low
    // byte set, which must come out as red in the recorded frame.
    ASSERT_TRUE(backup.write(QStringLiteral("[嵌入水印]\r\n选择框_文字.选中=真\r\n编辑框_文字内容.内容=MMMM\r\n"
                                            "编辑框_文字内容.字体.字体大小=20\r\n编辑框_文字内容.文本颜色=255\r\n"
                                            "[自动停止]\r\n选择框_总帧数.选中=真\r\n编辑框_总帧数.内容=1\r\n"
                                            "[水印字体]\r\n编辑框_文字内容.字体.粗体=真\r\n"
                                            "编辑框_文字内容.字体.斜体=真\r\n")));

    // The checks run after runProgram has returned, so the hook copies the values out here instead
    // of keeping a reference to the program's state.
    RecorderState atStart;
    bool windowOpened = false;
    bool stoppedByTheLimit = false;
    QImage frame;
    ProgramHooks hooks;
    hooks.started = [&](AppContext& app) {
        const RecorderState& s = app.state;
        atStart.textWatermarkOn = s.textWatermarkOn;
        atStart.watermarkText = s.watermarkText;
        atStart.watermarkFontSize = s.watermarkFontSize;
        atStart.watermarkTextColour = s.watermarkTextColour;
        atStart.watermarkFontBold = s.watermarkFontBold;
        atStart.watermarkFontItalic = s.watermarkFontItalic;
        atStart.stopByFramesOn = s.stopByFramesOn;
        atStart.stopFrameCount = s.stopFrameCount;
        atStart.watermarkPosition = s.watermarkPosition;

        auto encoder = std::make_unique<SpyEncoder>();
        // The raw pointer is taken before the move; it stays usable for as long as app.state.gif
        // holds this encoder.
        SpyEncoder* spy = encoder.get();
        app.state.gif = std::move(encoder);
        app.state.captureRect = CaptureRect{0, 0, 200, 100};
        app.main.编辑框_帧间隔->setText(QStringLiteral("100"));
        startRecording(app);

        // The zero timer runs this from the event loop, after the hook has returned. The locals
        // captured by reference outlive it because runProgram is still on the stack.
        QTimer::singleShot(0, &app.main, [&app, spy, &windowOpened, &stoppedByTheLimit, &frame] {
            // The stop shows the window and writes its status last.
            stoppedByTheLimit = testwait::pumpUntil([&] {
                // Once the settings window has been seen this stays true, even if the window is
                // gone at the next poll.
                windowOpened = windowOpened || app.settings != nullptr;
                return app.main.时钟_录制->intervalMs() == 0 && app.main.statusText() == QStringLiteral("录制完成!");
            });
            if (!spy->frames.empty())
                frame = picture::view(spy->frames.front().picture).copy();
            app.state.hasUnsavedRecording = 0; // no closing question
            app.main.close();
        });
    };
    EXPECT_EQ(runProgram(hooks), 0);

    EXPECT_EQ(atStart.textWatermarkOn, 1);
    EXPECT_EQ(atStart.watermarkText, QStringLiteral("MMMM"));
    EXPECT_EQ(atStart.watermarkFontSize, 20);
    EXPECT_EQ(atStart.watermarkTextColour, 255);
    EXPECT_EQ(atStart.watermarkFontBold, 1);
    EXPECT_EQ(atStart.watermarkFontItalic, 1);
    EXPECT_EQ(atStart.stopByFramesOn, 1);
    EXPECT_EQ(atStart.stopFrameCount, 1);
    // The config text above sets no position, so this is the default one.
    EXPECT_EQ(atStart.watermarkPosition, QStringLiteral("左上"));
    EXPECT_FALSE(windowOpened);
    EXPECT_TRUE(stoppedByTheLimit);
    // A recording without frames leaves the image null, and its size fails here before the pixels
    // are looked at.
    ASSERT_EQ(frame.size(), QSize(200, 100));
    EXPECT_GT(redPixels(frame.copy(0, 0, 100, 50)), 20); // the red text at the top left
}

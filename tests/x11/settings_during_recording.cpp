// The real program on a real X server, driven by key presses as a user
// gives them: F5 opens the settings window while a recording runs with the
// main window hidden, and a watermark text typed there shows in the frames
// that follow.
//
// A driver thread presses the keys and waits; everything that touches the
// program runs on the GUI thread through `onGui`, which is served by
// whichever event loop runs at that moment (the settings window's own loop
// included).
#include "config_backup.h"

#include "app/program.h"
#include "core/app_context.h"
#include "platform/hotkeys.h"
#include "platform/picture.h"
#include "support/desktop_support.h"
#include "support/program_driver.h"
#include "support/spy_encoder.h"
#include "support/waits.h"
#include "ui/main_window.h"
#include "ui/settings_window.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Red pixels of the watermark's corner of a frame.
int redPixelsTopLeft(const Picture& frame)
{
    const QImage image = picture::view(frame);
    int red = 0;
    // Both limits are capped by the picture's own size, so a frame smaller than 400 by 80 is
    // scanned whole and an empty one gives 0.
    for (int y = 0; y < std::min(image.height(), 80); ++y)
        for (int x = 0; x < std::min(image.width(), 400); ++x) {
            const QRgb p = image.pixel(x, y);
            // The comparison adds 1 or 0. Pure red (255, 0, 0) counts, while a blended edge pixel
            // such as (255, 128, 128) does not, so smoothed glyph borders stay out of the sum.
            red += qRed(p) > 180 && qGreen(p) < 80 && qBlue(p) < 80;
        }
    return red;
}

} // namespace

TEST(SettingsOnX11, F5DuringARecordingOpensTheWindowAndANewTextShowsInTheFollowingFrames)
{
    int argc = 1;
    char name[] = "tamrow";
    char* argv[] = {name, nullptr};
    QApplication qapp(argc, argv);
    ConfigBackup backup;

    SpyEncoder* spy = nullptr;
    std::thread driving;
    bool hotkeysRegistered = false;
    bool mainHiddenWhileOpen = false;
    bool recordingWhileOpen = false;
    size_t framesBeforeChange = 0;
    std::vector<Picture> frames;

    ProgramHooks hooks;
    hooks.started = [&](AppContext& app) {
        auto encoder = std::make_unique<SpyEncoder>();
        spy = encoder.get();
        app.state.gif = std::move(encoder);
        hotkeysRegistered = app.state.hotkeyIds[0] != hotkey::kFailedId && app.state.hotkeyIds[1] != hotkey::kFailedId
                            && app.state.hotkeyIds[4] != hotkey::kFailedId;
        driving = std::thread([&] {
            ProgramDriver d(app);
            const auto finish = [&] { d.finish(); };
            if (!hotkeysRegistered)
                return finish();
            desktop::xdotool({QStringLiteral("mousemove"), QStringLiteral("1500"), QStringLiteral("900")});
            d.onGui([&] { app.main.单选框_全屏模式->click(); });
            if (!d.waitUntil([&] { return app.main.按钮_开始->isEnabled(); })) {
                ADD_FAILURE() << "full screen not offered";
                return finish();
            }

            // A small red text watermark, set up before the recording.
            ProgramDriver::key("F5");
            if (!d.waitUntil([&] { return app.settings != nullptr; })) {
                ADD_FAILURE() << "F5 opened nothing";
                return finish();
            }
            d.onGui([&] {
                SettingsWindow* w = app.settings;
                w->move(1100, 600);
                w->选择框_文字->click();
                w->编辑框_文字内容->setTextColour(255);
                w->编辑框_文字内容->setFontSize(28);
                w->编辑框_文字内容->setPlainText(QStringLiteral("I"));
            });
            if (!d.waitUntil([&] { return app.state.watermarkTextColour == 255; })) {
                ADD_FAILURE() << "timed out";
                return finish();
            }
            // Saved, so that the next opening restores the font and colour.
            QMetaObject::invokeMethod(
                &app.main, [&] { app.settings->按钮_确定->click(); }, Qt::QueuedConnection);
            if (!d.waitUntil(
                    [&] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; })) {
                ADD_FAILURE() << "no message after saving";
                return finish();
            }
            d.onGui([&] { qobject_cast<QMessageBox*>(QApplication::activeModalWidget())->accept(); });
            d.onGui([&] { app.settings->按钮_取消->click(); });
            if (!d.waitUntil([&] { return app.settings == nullptr; })) {
                ADD_FAILURE() << "timed out";
                return finish();
            }

            d.onGui([&] { app.main.编辑框_帧间隔->setText(QStringLiteral("100")); });
            ProgramDriver::key("F1");
            if (!d.waitUntil([&] { return !app.main.isVisible() && app.state.frameCount >= 1; })) {
                ADD_FAILURE() << "no recording: " << d.onGui([&] { return app.main.statusText(); }).toStdString()
                              << " frames " << d.onGui([&] { return app.state.frameCount; });
                return finish();
            }

            // F5 with the main window hidden, during the recording.
            ProgramDriver::key("F5");
            if (!d.waitUntil([&] { return app.settings != nullptr; })) {
                ADD_FAILURE() << "F5 opened nothing while recording";
                return finish();
            }
            d.onGui([&] {
                mainHiddenWhileOpen = !app.main.isVisible();
                recordingWhileOpen = app.main.时钟_录制->intervalMs() > 0;
                app.settings->move(1100, 600);
                framesBeforeChange = size_t(app.state.frameCount);
                app.settings->编辑框_文字内容->setPlainText(QStringLiteral("WWWWWWWW"));
            });
            // The text box's repaint changes the screen; a move of the mouse
            // makes one more frame.
            if (!d.waitUntil([&] { return size_t(app.state.frameCount) >= framesBeforeChange + 1; })) {
                ADD_FAILURE() << "no frame after the change";
                return finish();
            }
            desktop::xdotool({QStringLiteral("mousemove"), QStringLiteral("1500"), QStringLiteral("950")});
            if (!d.waitUntil([&] { return size_t(app.state.frameCount) >= framesBeforeChange + 2; })) {
                ADD_FAILURE() << "no frames after the change";
                return finish();
            }
            d.onGui([&] { app.settings->按钮_取消->click(); });
            ProgramDriver::key("F2");
            if (!d.waitUntil([&] { return app.main.isVisible(); })) {
                ADD_FAILURE() << "F2 did not stop";
                return finish();
            }
            d.onGui([&] {
                for (const auto& frame : spy->frames)
                    frames.push_back(frame.picture);
            });
            finish();
        });
    };
    EXPECT_EQ(runProgram(hooks), 0);
    if (driving.joinable())
        driving.join();
    if (!hotkeysRegistered)
        GTEST_SKIP() << "the hot keys could not be registered on this display";

    EXPECT_TRUE(mainHiddenWhileOpen);
    EXPECT_TRUE(recordingWhileOpen);
    ASSERT_GT(framesBeforeChange, 0u);
    ASSERT_GE(frames.size(), framesBeforeChange + 2);
    const int before = redPixelsTopLeft(frames[framesBeforeChange - 1]);
    EXPECT_GT(before, 0) << "the first text is missing from the frames";
    for (size_t i = framesBeforeChange; i < frames.size(); ++i)
        EXPECT_GT(redPixelsTopLeft(frames[i]), 3 * before) << "frame " << i << " lacks the new text";
    if (const char* keep = std::getenv("TAMROW_KEEP_FRAMES"))
        picture::view(frames[framesBeforeChange]).save(QString::fromLocal8Bit(keep));
}

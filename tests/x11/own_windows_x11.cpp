// The real program on a real X server. F5 during a full-screen recording
// opens the settings window over the recorded area, and the saved GIF
// (decoded with giflib) never shows it. Where it lies, frame and title bar
// included, the frames keep the desktop from before it opened while the
// rest of the screen changes; once it has closed, the screen shows there
// again. The desktop's colours are set on the root window by another
// program (xsetroot), since every window of this process is masked.
#include "config_backup.h"

#include "app/program.h"
#include "core/app_context.h"
#include "platform/hotkeys.h"
#include "selection/given_area.h"
#include "support/desktop_support.h"
#include "support/program_driver.h"
#include "support/gif_decode.h"
#include "support/waits.h"
#include "ui/main_window.h"
#include "ui/settings_window.h"

#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The two colours lie further apart than near()'s tolerance of 8 in each channel (red 32 and 192,
// green 96 and 64, blue 160 and 16), so no pixel can count as both.
const QColor kBefore(0x20, 0x60, 0xA0);
const QColor kAfter(0xC0, 0x40, 0x10);

// Each channel is compared on its own, 8 included: for kBefore a red of 24 to 40 passes. The
// leeway is there because a GIF's limited palette can shift colours slightly.
bool near(QRgb pixel, const QColor& colour)
{
    return std::abs(qRed(pixel) - colour.red()) <= 8 && std::abs(qGreen(pixel) - colour.green()) <= 8
           && std::abs(qBlue(pixel) - colour.blue()) <= 8;
}

bool setRoot(const QColor& colour)
{
    return desktop::run(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), colour.name()}) == 0;
}

// Pixels of `rect` in `image` that are not `colour`.
int otherThan(const QImage& image, const QRect& rect, const QColor& colour)
{
    int other = 0;
    // Clipping keeps pixel() within the image. A rect wholly outside it, or an empty one, gives 0
    // just as a perfect match does, so callers must rule that out themselves.
    const QRect inside = rect.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            other += !near(image.pixel(x, y), colour);
    return other;
}

// Runs on the driving thread. Conditions go through onGui(), so the program's state is read where
// the program changes it.
class Driver : public ProgramDriver {
public:
    using ProgramDriver::ProgramDriver;

    // Until `done`, nudging the pointer by a pixel at its corner so that
    // every tick takes a frame.
    template <typename F> bool waitUntil(F done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(testwait::kDeadlineMs);
        int step = 0;
        while (std::chrono::steady_clock::now() < end) {
            if (onGui(done))
                return true;
            // The pointer alternates between x 1701 and 1700, so it differs from the tick before
            // without wandering off.
            desktop::movePointer(kPointer + QPoint(++step % 2, 0));
            std::this_thread::sleep_for(20ms);
        }
        // One last look, for a condition that came true during the final sleep.
        return onGui(done);
    }
    // Counts from the frames already taken: called with 3 when frameCount is 2, it waits for 5.
    bool framesMore(int count)
    {
        const int from = onGui([&] { return app_.state.frameCount; });
        return waitUntil([&] { return app_.state.frameCount >= from + count; });
    }

    // Right of the second test's region, which ends at x 1299.
    static inline const QPoint kPointer{1700, 200};
};

} // namespace

TEST(OwnWindowsOnX11, SettingsOpenedOverTheAreaStayOutOfTheFrames)
{
    // QApplication keeps references to argc and argv, so both must be locals that outlive it.
    int argc = 1;
    char name[] = "tamrow";
    char* argv[] = {name, nullptr};
    QApplication qapp(argc, argv);
    ConfigBackup backup;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString gifPath = folder.filePath(QStringLiteral("own.gif"));
    ASSERT_TRUE(setRoot(kBefore)) << "xsetroot is missing";

    // The thread and its results live outside the hook because the hook returns while the thread
    // still runs; they are read only after the join below.
    std::thread driving;
    bool hotkeysRegistered = false;
    bool saved = false;
    QRect settingsRect;
    ProgramHooks hooks;
    hooks.started = [&](AppContext& app) {
        hotkeysRegistered = app.state.hotkeyIds[0] != hotkey::kFailedId && app.state.hotkeyIds[1] != hotkey::kFailedId
                            && app.state.hotkeyIds[4] != hotkey::kFailedId;
        // runProgram() keeps the test's own thread busy, so the keys and the waits need a second
        // one. Every way out of it calls finish(), without which runProgram() would not return.
        driving = std::thread([&] {
            Driver d(app);
            const auto finish = [&] { d.finish(); };
            if (!hotkeysRegistered)
                return finish();
            desktop::movePointer(Driver::kPointer);
            d.onGui([&] {
                app.main.单选框_全屏模式->click();
                app.main.编辑框_帧间隔->setText(QStringLiteral("100"));
            });
            if (!d.waitUntil([&] { return app.main.按钮_开始->isEnabled(); })) {
                ADD_FAILURE() << "full screen not offered";
                return finish();
            }
            Driver::key("F1");
            // Two frames before F5 make sure the recording already holds the desktop without the
            // settings window.
            if (!d.waitUntil([&] { return !app.main.isVisible() && app.state.frameCount >= 2; })) {
                ADD_FAILURE() << "no recording";
                return finish();
            }

            // F5 over the area, then the desktop behind it changes.
            Driver::key("F5");
            if (!d.waitUntil([&] {
                    if (!app.settings || !desktop::isViewable(quint32(app.settings->winId())))
                        return false;
                    CaptureRect r;
                    if (!app.platform.screen->getWindowRect(WindowHandle(app.settings->winId()), r))
                        return false;
                    // Read again below, since the window may be viewable before the window manager
                    // has framed it, and this rect would then lack the title bar.
                    settingsRect = QRect(r.left, r.top, r.width(), r.height());
                    return true;
                })) {
                ADD_FAILURE() << "F5 opened nothing while recording";
                return finish();
            }
            // The window drawn, its frame put around it.
            desktop::settleWindowManager();
            d.onGui([&] {
                CaptureRect r;
                app.platform.screen->getWindowRect(WindowHandle(app.settings->winId()), r);
                settingsRect = QRect(r.left, r.top, r.width(), r.height());
            });
            // The order matters: three frames with the window over the old colour, then the
            // change, then four in which the covered part must stay old while the rest turns new.
            if (!d.framesMore(3) || !setRoot(kAfter) || !d.framesMore(4)) {
                ADD_FAILURE() << "no frames while the settings window was open";
                return finish();
            }
            d.onGui([&] { app.settings->按钮_取消->click(); });
            // The pointer to the settings window going null marks it closed; the four frames after
            // that let the last one show the uncovered desktop.
            if (!d.waitUntil([&] { return app.settings == nullptr; }) || !d.framesMore(4)) {
                ADD_FAILURE() << "no frames after the settings window closed";
                return finish();
            }
            Driver::key("F2");
            if (!d.waitUntil([&] { return app.main.isVisible(); })) {
                ADD_FAILURE() << "F2 did not stop";
                return finish();
            }
            // Written before finish(), while the program and its encoder still exist.
            saved = d.onGui([&] { return app.state.gif->writeFile(gifPath); });
            finish();
        });
    };
    EXPECT_EQ(runProgram(hooks), 0);
    // Not joinable if the hook never ran. Otherwise the join must come before the locals are read,
    // and before the thread object is destroyed, which would terminate the process.
    if (driving.joinable())
        driving.join();
    setRoot(Qt::black);
    if (!hotkeysRegistered)
        GTEST_SKIP() << "the hot keys could not be registered on this display";
    ASSERT_TRUE(saved);

    QString error;
    const auto gif = testgif::decodeGifFile(gifPath, &error);
    ASSERT_TRUE(gif) << error.toStdString();
    // With an empty rect both pixel counts below would be 0 and the frame checks would pass
    // without testing anything.
    ASSERT_FALSE(settingsRect.isEmpty());
    // Inside the window's place only the two desktop colours ever show, the
    // settings window itself never; beside it, the live desktop.
    const QRect inside = settingsRect;
    // Six pixels left of the window at mid-height, or right of it when there is no room: a left
    // edge of 400 gives x 394, a left edge of 3 takes the right side.
    const QPoint beside = settingsRect.left() >= 6 ? QPoint(settingsRect.left() - 6, settingsRect.center().y())
                                                   : QPoint(settingsRect.right() + 6, settingsRect.center().y());
    bool keptWhileLiveBeside = false;
    for (size_t i = 0; i < gif->frames.size(); ++i) {
        const QImage& frame = gif->frames[i].screen;
        const int notBefore = otherThan(frame, inside, kBefore);
        const int notAfter = otherThan(frame, inside, kAfter);
        // A frame must be wholly one colour inside the rect. Window pixels match neither, so both
        // counts rise above 0, and so they do for a mix of old and new desktop.
        EXPECT_TRUE(notBefore == 0 || notAfter == 0)
            << "frame " << i << ": " << std::min(notBefore, notAfter) << " pixels of the window";
        // Only a frame from between the colour change and the closing can set this: earlier ones
        // are still old beside the window, later ones already new inside it.
        keptWhileLiveBeside |= notBefore == 0 && near(frame.pixel(beside), kAfter);
    }
    EXPECT_TRUE(keptWhileLiveBeside) << "no frame kept the desktop from before under the window";
    ASSERT_FALSE(gif->frames.empty());
    EXPECT_EQ(otherThan(gif->frames.back().screen, inside, kAfter), 0) << "closed, the desktop shows again";
}

// Alt+A and F5 during a recording of a region that takes most of the
// screen: the About box (centred on the screen) and the settings window
// open beside the region, frame and title bar included, where they fit.
TEST(OwnWindowsOnX11, WindowsOpenedOverARegionOpenBesideIt)
{
    int argc = 1;
    char name[] = "tamrow";
    char* argv[] = {name, nullptr};
    QApplication qapp(argc, argv);
    ConfigBackup backup;
    const QRect region(0, 0, 1300, 900);

    std::thread driving;
    bool hotkeysRegistered = false;
    QRect aboutRect;
    QRect settingsRect;
    ProgramHooks hooks;
    hooks.started = [&](AppContext& app) {
        hotkeysRegistered = app.state.hotkeyIds[0] != hotkey::kFailedId && app.state.hotkeyIds[4] != hotkey::kFailedId
                            && app.state.aboutHotkeyId != hotkey::kFailedId;
        driving = std::thread([&] {
            Driver d(app);
            // A failed step can leave the About box or the settings window open, so both are
            // closed first. The unsaved mark is cleared so that closing the main window asks
            // nothing.
            const auto finish = [&] {
                d.onGui([&] {
                    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                        box->accept();
                    if (app.settings)
                        app.settings->按钮_取消->click();
                    app.state.hasUnsavedRecording = 0;
                    app.main.close();
                });
            };
            if (!hotkeysRegistered)
                return finish();
            desktop::movePointer(Driver::kPointer);
            d.onGui([&] {
                // QRect's right() and bottom() are the last pixels inside, 1299 and 899, while
                // CaptureRect's edges lie one past them, 1300 and 900.
                chooseRegion(app, CaptureRect{region.left(), region.top(), region.right() + 1, region.bottom() + 1});
                app.main.编辑框_帧间隔->setText(QStringLiteral("100"));
            });
            Driver::key("F1");
            if (!d.waitUntil([&] { return !app.main.isVisible() && app.state.frameCount >= 1; })) {
                ADD_FAILURE() << "no recording";
                return finish();
            }
            // The frame as the server has it, once the window manager put it
            // around the window.
            const auto placeOf = [&](QWidget* window, QRect& rect) {
                if (!window || !desktop::isViewable(quint32(window->winId())))
                    return false;
                CaptureRect r;
                if (!app.platform.screen->getWindowRect(WindowHandle(window->winId()), r))
                    return false;
                rect = QRect(r.left, r.top, r.width(), r.height());
                // The server's rect is wider than the widget only once the side borders are around
                // it. At equal widths the wait goes on, so an unframed place is never accepted.
                return rect.width() > window->width();
            };
            Driver::key("alt+a");
            if (!d.waitUntil([&] {
                    // Looked up anew at each poll: until the box is up the cast gives null, which
                    // placeOf() answers with false.
                    return placeOf(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()), aboutRect);
                })) {
                ADD_FAILURE() << "Alt+A opened nothing while recording";
                return finish();
            }
            // The box is modal and would block the settings window, so it goes before F5 is
            // pressed.
            d.onGui([&] { qobject_cast<QMessageBox*>(QApplication::activeModalWidget())->accept(); });
            Driver::key("F5");
            if (!d.waitUntil([&] { return placeOf(app.settings, settingsRect); })) {
                ADD_FAILURE() << "F5 opened nothing while recording";
                return finish();
            }
            d.onGui([&] { app.settings->按钮_取消->click(); });
            Driver::key("F2");
            // No early return here, since finish() follows either way.
            if (!d.waitUntil([&] { return app.main.isVisible(); }))
                ADD_FAILURE() << "F2 did not stop";
            finish();
        });
    };
    EXPECT_EQ(runProgram(hooks), 0);
    if (driving.joinable())
        driving.join();
    if (!hotkeysRegistered)
        GTEST_SKIP() << "the hot keys could not be registered on this display";
    // An empty rect intersects nothing, so without this check a window that was never measured
    // would pass the next one.
    EXPECT_FALSE(aboutRect.isEmpty());
    EXPECT_FALSE(aboutRect.intersects(region))
        << aboutRect.x() << "," << aboutRect.y() << " " << aboutRect.width() << "x" << aboutRect.height();
    EXPECT_FALSE(settingsRect.isEmpty());
    // One shared pixel is enough to fail: beside the region's rows, a window starting at x 1300
    // passes and one at 1299 does not.
    EXPECT_FALSE(settingsRect.intersects(region))
        << settingsRect.x() << "," << settingsRect.y() << " " << settingsRect.width() << "x" << settingsRect.height();
}

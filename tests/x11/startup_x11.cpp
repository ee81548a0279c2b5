// The real program on a real X server: tray icon, status text, exit code and
// the clean-up running once.
#include "app/program.h"
#include "core/app_context.h"
#include "platform/qt/desktop_services.h"
#include "support/waits.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QSystemTrayIcon>
#include <QTimer>
#include <gtest/gtest.h>

TEST(ProgramOnX11, ShowsReadyAndTrayIconThenEndsWithCodeZeroAndOneCleanup)
{
    int argc = 1;
    char name[] = "tamrow";
    char* argv[] = {name, nullptr};
    QApplication qapp(argc, argv);

    int cleanups = 0;
    bool trayAvailable = false;
    bool trayShown = false;
    QString tip;
    QString statusAtStart;
    ProgramHooks hooks;
    hooks.started = [&](AppContext& app) {
        statusAtStart = app.main.statusText();
        // Once the tray host has embedded the icon, the window is closed as
        // the user does.
        QTimer::singleShot(0, &app.main, [&] {
            auto* tray = dynamic_cast<DesktopTray*>(app.platform.tray);
            testwait::pumpUntil(
                [&] { return QSystemTrayIcon::isSystemTrayAvailable() && tray && !tray->geometry().isEmpty(); });
            trayAvailable = QSystemTrayIcon::isSystemTrayAvailable();
            if (tray) {
                tip = tray->toolTip();
                trayShown = !tray->geometry().isEmpty();
            }
            app.main.close();
        });
    };
    hooks.cleanedUp = [&] { ++cleanups; };

    EXPECT_EQ(runProgram(hooks), 0);
    EXPECT_EQ(cleanups, 1);
    EXPECT_EQ(statusAtStart, QStringLiteral("就绪!"));
    EXPECT_TRUE(trayAvailable);
    EXPECT_TRUE(trayShown);
    EXPECT_EQ(tip, QStringLiteral("Tamrow"));
}

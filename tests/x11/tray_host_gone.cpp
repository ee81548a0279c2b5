// The tray host ends in the middle of a recording while another program
// holds F2: the main window comes back, saying why, so that its Stop button
// can end the recording. On a desktop of its own (Xvfb, openbox, trayer from
// scripts/desktop.sh), so that its tray host can be killed without taking
// the shared desktop's away.
#include "app/program.h"
#include "core/app_context.h"
#include "recording/recording_control.h"
#include "support/desktop_support.h"
#include "support/waits.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace {

// Starts the desktop in a shell that stops it again (by PID) once our end of
// its input closes: when this object goes, or when the test dies.
class OwnDesktop {
public:
    OwnDesktop()
    {
        shell_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The shell stops the desktop on every way out but SIGKILL, a start
        // that failed half-way included.
        const QString script =
            QStringLiteral("source '%1/scripts/desktop.sh' && trap desktop_stop EXIT && "
                           "trap 'exit 1' HUP INT TERM PIPE && desktop_start && "
                           "echo \"$DISPLAY $XAUTHORITY ${TAMROW_DESKTOP_PIDS[2]}\" && cat >/dev/null")
                .arg(QStringLiteral(TAMROW_SOURCE_DIR));
        shell_.start(QStringLiteral("bash"), {QStringLiteral("-c"), script});
        // A loaded machine brings the desktop up slowly.
        while (!shell_.canReadLine() && shell_.state() != QProcess::NotRunning)
            shell_.waitForReadyRead(1000);
        const QStringList words = QString::fromUtf8(shell_.readLine()).trimmed().split(QLatin1Char(' '));
        if (words.size() == 3) {
            display = words[0];
            xauthority = words[1];
            trayHostPid = words[2].toInt();
        }
    }
    ~OwnDesktop()
    {
        shell_.closeWriteChannel();
        if (!shell_.waitForFinished(60000))
            shell_.kill();
    }
    bool up() const { return !display.isEmpty() && trayHostPid > 0; }

    QString display;
    QString xauthority;
    int trayHostPid = 0;

private:
    QProcess shell_;
};

// Another program's hold on F2 (a key grab of another X client).
class ForeignF2Grab {
public:
    ForeignF2Grab()
    {
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_))
            return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection_);
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, 0xffbf); // XK_F2
        if (codes && codes[0] != XCB_NO_SYMBOL) {
            xcb_generic_error_t* error =
                xcb_request_check(connection_, xcb_grab_key_checked(connection_, 0, screen->root, 0, codes[0],
                                                                    XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
            held_ = error == nullptr;
            std::free(error);
        }
        std::free(codes);
        xcb_key_symbols_free(symbols);
    }
    ~ForeignF2Grab() { xcb_disconnect(connection_); }
    bool held() const { return held_; }

private:
    xcb_connection_t* connection_ = nullptr;
    bool held_ = false;
};

} // namespace

TEST(TrayHostGoneOnX11, MainWindowComesBackWhenNeitherTrayNorF2CanStop)
{
    OwnDesktop desktop;
    ASSERT_TRUE(desktop.up()) << "the test's own desktop did not come up";
    qputenv("DISPLAY", desktop.display.toUtf8());
    qputenv("XAUTHORITY", desktop.xauthority.toUtf8());
    ForeignF2Grab grab;
    ASSERT_TRUE(grab.held()) << "could not take F2 for another client";

    int argc = 1;
    char name[] = "tamrow";
    char* argv[] = {name, nullptr};
    QApplication qapp(argc, argv);
    // The desktop is up once the host's panel is; it takes the tray's
    // selection a moment later.
    ASSERT_TRUE(testwait::pumpUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); }))
        << "no tray host on the test's desktop";

    bool hiddenAtStart = false, shownAgain = false, stopped = false;
    QString statusAfterStart, statusShown, statusAfterStop;
    ProgramHooks hooks;
    hooks.started = [&](AppContext& app) {
        QTimer::singleShot(0, &app.main, [&] {
            MainWindow& m = app.main;
            // The icon must be in the tray for the start to hide the window.
            testwait::pumpUntil([&] { return app.platform.tray->available(); });
            m.编辑框_帧间隔->setText(QStringLiteral("200"));
            app.state.captureRect = CaptureRect{0, 0, 64, 48};
            startRecording(app);
            hiddenAtStart = testwait::pumpUntil([&] { return !m.isVisible(); });
            statusAfterStart = m.statusText();

            ::kill(desktop.trayHostPid, SIGTERM);
            shownAgain = testwait::pumpUntil([&] { return m.isVisible(); });
            statusShown = m.statusText();
            if (m.按钮_停止->isEnabled())
                m.按钮_停止->click();
            stopped = m.时钟_录制->intervalMs() == 0;
            statusAfterStop = m.statusText();
            app.state.hasUnsavedRecording = 0;
            m.close();
        });
    };

    EXPECT_EQ(runProgram(hooks), 0);
    EXPECT_TRUE(hiddenAtStart) << "the tray icon could stop it: the window hides";
    EXPECT_NE(statusAfterStart, QStringLiteral("无托盘与F2,点停止"));
    EXPECT_TRUE(shownAgain) << "the main window did not come back after the tray host ended";
    EXPECT_EQ(statusShown, QStringLiteral("无托盘与F2,点停止"));
    EXPECT_TRUE(stopped);
    EXPECT_EQ(statusAfterStop, QStringLiteral("录制完成!"));
}

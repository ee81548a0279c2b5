// The screen on a Wayland desktop, reached through its ScreenCast portal.
//
// A Wayland client cannot read the screen: the desktop grants a monitor
// through the portal and sends its pictures as a PipeWire stream. One portal
// session serves the whole run: it is asked for at the first recording and
// kept (a later session's stream would wait for a screen change before its
// first picture); the restore token the desktop gives is kept in the
// settings folder, so that the desktop asks the user once.
//
// A region is dragged over the granted monitor's newest picture, frozen in
// a full-screen window of ours (a client cannot place its windows, and the
// desktop shows nothing beneath a translucent one); the recording then cuts
// that rectangle out of the stream's pictures.
//
// A window is recorded where the desktop's portal streams one window (not
// the wlroots portal, which streams the whole output): the desktop's dialog
// picks it, and the pictures are then that window alone until a monitor is
// chosen again. What a Wayland client cannot do is not done: no window under
// the pointer, no other program's window rectangle. The
// pointer comes from the stream's cursor metadata where the desktop offers
// it; otherwise Qt knows it only while it is over one of our windows, and
// elsewhere it is unknown (no arrow is drawn then).
#pragma once

#include "platform/qt/qt_keyboard_focus.h"
#include "platform/qt/qt_mouse_capture.h"
#include "platform/screen.h"
#include "platform/wayland/portal_screencast.h"

#include <QObject>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class PipeWireStream;
class WaylandFeed;

class WaylandScreen : public QObject, public ScreenService {
    Q_OBJECT
public:
    // `tokenFile` gives the path of the restore token's file (asked for at
    // the first recording, when the settings folder is known).
    explicit WaylandScreen(std::function<QString()> tokenFile, QObject* parent = nullptr);
    ~WaylandScreen() override;

    int screenWidth() override;
    int screenHeight() override;
    CaptureRect primaryRect() override;
    CaptureRect desktopRect() override;
    int mouseX() override;
    int mouseY() override;
    Picture snapshotScreen() override;
    Picture snapshotRect(const CaptureRect& rect, int option) override;
    std::unique_ptr<FrameSource> openFrames(const CaptureRect& area) override;
    QString framesUnavailable() override;
    WindowHandle windowUnderMouse() override { return 0; }
    // Until the portal says which sources it has, a window may be picked
    // (the desktops it is asked on mostly offer one); an answer without
    // windows takes the choice away through onLimitsChanged.
    QString windowPickUnavailable() override;
    void onLimitsChanged(std::function<void()> changed) override { limitsChanged_ = std::move(changed); }
    void awaitScreenPicture(std::function<void(const QString& failure)> ready) override;
    bool askDesktopForWindow(std::function<void(const CaptureRect& area, const QString& failure)> done) override;
    void showMonitor() override;
    bool getWindowRect(WindowHandle, CaptureRect&) override { return false; }
    // The compositor keeps where our windows are to itself.
    bool ownWindowRect(WindowHandle, CaptureRect&) override { return false; }
    bool setWindowAlpha(WindowHandle window, int alpha) override;
    bool captureMouse(WindowHandle window) override { return mouse_.capture(window); }
    bool releaseMouse() override { return mouse_.release(); }
    bool captureKeyboard(WindowHandle window) override { return keyboard_.capture(window); }
    bool releaseKeyboard() override { return keyboard_.release(); }

private:
    void askPortal();
    void granted(const ScreenCastGrant& grant);
    void failed(ScreenCastError error, const QString& detail);
    void sessionEnded(const QString& reason);
    void endSession(const QString& reason);
    // The granted monitor in screen coordinates; before a grant, Qt's
    // primary screen.
    QRect monitor() const;
    QPoint pointer() const;
    // Answers every awaitScreenPicture waiting, with `failure` (empty: the
    // picture is there).
    void answerPictureWaits(const QString& failure);
    // Ends the session held (if any): the next one asks for a window, or
    // for the monitor.
    void switchSource(bool window);
    // Asks the portal for its AvailableSourceTypes without waiting; the
    // answer (0 when no portal runs) lands in windowSources_.
    void askSourceTypes();
    void sourceTypesAnswered(quint32 types);

    std::function<QString()> tokenFile_;
    std::unique_ptr<PortalScreenCast> portal_;
    std::shared_ptr<WaylandFeed> feed_;
    std::unique_ptr<PipeWireStream> stream_;
    QRect monitor_;      // empty until granted
    bool asked_ = false; // a session is asked for or held
    std::vector<std::function<void(const QString&)>> pictureWaits_;
    bool showsWindow_ = false;             // a window the desktop picked, not the monitor
    std::optional<quint32> windowSources_; // the portal's source types, once answered
    std::function<void()> limitsChanged_;
    QtMouseCapture mouse_;
    QtKeyboardFocus keyboard_;
};

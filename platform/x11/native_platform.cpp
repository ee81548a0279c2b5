// The Linux/X11 platform: Qt-based services shared by every OS, plus the X11
// screen and hot-key services.
#include "platform/desktop_services.h"
#include "platform/platform.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace {

// Placeholder screen service until the xcb one lands: Qt's own screen grab.
class QtScreen : public ScreenService {
public:
    int screenWidth() override { return screen() ? screen()->geometry().width() : 0; }
    int screenHeight() override { return screen() ? screen()->geometry().height() : 0; }
    int mouseX() override { return QCursor::pos().x(); }
    int mouseY() override { return QCursor::pos().y(); }
    Picture snapshotScreen() override
    {
        return screen() ? picture::encode(screen()->grabWindow(0).toImage()) : Picture();
    }
    Picture snapshotRect(const CaptureRect& r, int) override
    {
        if (!screen() || r.width() <= 0 || r.height() <= 0)
            return {};
        return picture::encode(screen()->grabWindow(0, r.left, r.top, r.width(), r.height()).toImage());
    }
    WindowHandle windowUnderMouse() override { return 0; }
    bool getWindowRect(WindowHandle, CaptureRect&) override { return false; }
    bool setWindowAlpha(WindowHandle, int) override { return false; }
    bool captureMouse(WindowHandle) override { return false; }
    bool releaseMouse() override { return false; }

private:
    static QScreen* screen() { return QGuiApplication::primaryScreen(); }
};

class NoHotkeys : public HotkeyService {
public:
    int registerHotkey(WindowHandle, HotkeyReceiver*, int, int) override { return hotkey::kFailedId; }
    bool unregisterHotkey(WindowHandle, int) override { return false; }
};

class NoProfile : public ProfileService {
public:
    QString read(const QString&, const QString&, const QString&, const QString& fallback) override
    {
        return fallback;
    }
    bool write(const QString&, const QString&, const QString&, const QString&) override { return false; }
};

class X11Platform : public NativePlatform {
public:
    Platform services() override
    {
        return Platform{&screen_, &hotkeys_, &tray_, &files_, &clock_, &profile_, &dialogs_, &styles_};
    }

private:
    QtScreen screen_;
    NoHotkeys hotkeys_;
    DesktopTray tray_;
    DesktopFiles files_;
    DesktopClock clock_;
    NoProfile profile_;
    DesktopDialogs dialogs_;
    DesktopStyles styles_;
};

} // namespace

std::unique_ptr<NativePlatform> makeNativePlatform()
{
    return std::make_unique<X11Platform>();
}

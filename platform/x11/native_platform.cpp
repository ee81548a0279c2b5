// The Linux/X11 platform: the X11 screen and hot-key services plus the Qt
// services shared by every OS. Without an X11 connection (another Qt
// platform) the screen falls back to Qt and hot keys always fail.
#include "platform/desktop_services.h"
#include "platform/platform.h"
#include "platform/profile_file.h"
#include "platform/x11/qt_screen.h"
#include "platform/x11/x11_hotkeys.h"
#include "platform/x11/x11_screen.h"
#include "platform/x11/xcb_util.h"

namespace {

class NoHotkeys : public HotkeyService {
public:
    int registerHotkey(WindowHandle, HotkeyReceiver*, int, int) override { return hotkey::kFailedId; }
    bool unregisterHotkey(WindowHandle, int) override { return false; }
};

class X11Platform : public NativePlatform {
public:
    X11Platform()
    {
        if (xcb_connection_t* connection = x11::qtConnection(); connection && x11::defaultScreen(connection)) {
            screen_ = std::make_unique<X11Screen>(connection);
            hotkeys_ = std::make_unique<X11Hotkeys>(connection);
        } else {
            screen_ = std::make_unique<QtScreen>();
            hotkeys_ = std::make_unique<NoHotkeys>();
        }
    }

    Platform services() override
    {
        return Platform{screen_.get(), hotkeys_.get(), &tray_, &files_, &clock_, &profile_, &dialogs_, &styles_};
    }

private:
    std::unique_ptr<ScreenService> screen_;
    std::unique_ptr<HotkeyService> hotkeys_;
    DesktopTray tray_;
    DesktopFiles files_;
    DesktopClock clock_;
    ProfileFile profile_;
    DesktopDialogs dialogs_;
    DesktopStyles styles_;
};

} // namespace

std::unique_ptr<NativePlatform> makeNativePlatform()
{
    return std::make_unique<X11Platform>();
}

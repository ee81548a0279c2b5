// The Linux/X11 platform: the X11 screen and hot-key services plus the Qt
// services shared by every OS. Without an X11 connection (another Qt
// platform) it runs on the fallback screen and hot keys.
#include "platform/desktop_services.h"
#include "platform/portable/fallback_services.h"
#include "platform/x11/x11_hotkeys.h"
#include "platform/x11/x11_screen.h"
#include "platform/x11/x11_tray_watch.h"
#include "platform/x11/xcb_util.h"

#include <QGuiApplication>

namespace {

class X11Platform : public NativePlatform {
public:
    X11Platform()
    {
        if (xcb_connection_t* connection = x11::qtConnection(); connection && x11::defaultScreen(connection)) {
            screen_ = std::make_unique<X11Screen>(connection);
            hotkeys_ = std::make_unique<X11Hotkeys>(connection);
            trayWatch_ = std::make_unique<X11TrayWatch>(connection, [this] { desktop_.tray.hostChanged(); });
        } else {
            FallbackServices fallback = makeFallbackServices(
                QStringLiteral("no X11 connection (Qt platform \"%1\")").arg(QGuiApplication::platformName()));
            screen_ = std::move(fallback.screen);
            hotkeys_ = std::move(fallback.hotkeys);
        }
    }

    Platform services() override { return desktop_.with(screen_.get(), hotkeys_.get()); }

private:
    std::unique_ptr<ScreenService> screen_;
    std::unique_ptr<HotkeyService> hotkeys_;
    DesktopServices desktop_;
    std::unique_ptr<X11TrayWatch> trayWatch_; // tells desktop_'s tray, so it ends first
};

} // namespace

std::unique_ptr<NativePlatform> makeNativePlatform()
{
    return std::make_unique<X11Platform>();
}

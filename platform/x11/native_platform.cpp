// The Linux platform: the X11 or Wayland screen and hot-key services (see
// platform/x11/backend_choice.h) plus the Qt services shared by every OS.
// Without an X11 connection where X11 was chosen (another Qt platform) it
// runs on the fallback screen and hot keys.
#include "platform/qt/desktop_services.h"
#include "platform/portable/fallback_services.h"
#include "platform/portable/no_hotkeys.h"
#include "platform/wayland/probed_hotkeys.h"
#include "platform/wayland/portal_token_file.h"
#include "platform/wayland/wayland_screen.h"
#include "platform/x11/backend_choice.h"
#include "platform/x11/x11_hotkeys.h"
#include "platform/x11/x11_screen.h"
#include "platform/x11/x11_tray_watch.h"
#include "platform/x11/xcb_util.h"

#include <QDebug>
#include <QDir>
#include <QGuiApplication>

namespace {

class LinuxPlatform : public NativePlatform {
public:
    LinuxPlatform()
    {
        const BackendChoice choice = chooseLinuxBackend();
        if (!choice.warning.isEmpty())
            qWarning().noquote() << "tamrow:" << choice.warning;
        switch (choice.backend) {
        case LinuxBackend::Wayland:
            useWayland();
            break;
        case LinuxBackend::X11:
            if (useX11())
                break;
            useFallback(QStringLiteral("no X11 connection (Qt platform \"%1\")").arg(QGuiApplication::platformName()));
            break;
        case LinuxBackend::Portable:
            useFallback(QStringLiteral("TAMROW_PLATFORM=portable"));
            break;
        }
    }

    Platform services() override { return desktop_.with(screen_.get(), hotkeys_.get()); }

private:
    bool useX11()
    {
        xcb_connection_t* connection = x11::qtConnection();
        if (!connection || !x11::defaultScreen(connection))
            return false;
        screen_ = std::make_unique<X11Screen>(connection);
        hotkeys_ = std::make_unique<X11Hotkeys>(connection);
        trayWatch_ = std::make_unique<X11TrayWatch>(connection, [this] { desktop_.tray.hostChanged(); });
        return true;
    }

    // The screen through the desktop's portal; the global keys through its
    // GlobalShortcuts portal where the desktop has one, else none (the
    // command line, bound to keys in the desktop's settings, stands in),
    // known once the portal answers.
    void useWayland()
    {
        screen_ = std::make_unique<WaylandScreen>([this] {
            return QDir(desktop_.files.settingsDirectory()).filePath(QLatin1String(portal_token::kFileName));
        });
        qInfo().noquote() << "tamrow: a Wayland session - the screen comes through the desktop's screen-cast portal";
        hotkeys_ = std::make_unique<ProbedHotkeys>();
    }

    void useFallback(const QString& reason)
    {
        FallbackServices fallback = makeFallbackServices(reason);
        screen_ = std::move(fallback.screen);
        hotkeys_ = std::move(fallback.hotkeys);
    }

    std::unique_ptr<ScreenService> screen_;
    std::unique_ptr<HotkeyService> hotkeys_;
    DesktopServices desktop_;
    std::unique_ptr<X11TrayWatch> trayWatch_; // tells desktop_'s tray, so it ends first
};

} // namespace

std::unique_ptr<NativePlatform> makeNativePlatform()
{
    return std::make_unique<LinuxPlatform>();
}

// The platform of a build without a backend for its window system: the
// fallback screen and hot keys plus the Qt services shared by every OS.
#include "platform/desktop_services.h"
#include "platform/platform.h"
#include "platform/portable/fallback_services.h"
#include "platform/profile_file.h"

#include <QGuiApplication>

namespace {

class PortablePlatform : public NativePlatform {
public:
    PortablePlatform()
        : fallback_(
            makeFallbackServices(QStringLiteral("this build has no backend for the window system (Qt platform \"%1\")")
                                     .arg(QGuiApplication::platformName())))
    {
    }

    Platform services() override
    {
        return Platform{
            fallback_.screen.get(), fallback_.hotkeys.get(), &tray_, &files_, &clock_, &profile_, &dialogs_, &styles_};
    }

private:
    FallbackServices fallback_;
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
    return std::make_unique<PortablePlatform>();
}

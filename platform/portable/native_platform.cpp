// The platform of a build without a backend for its window system: the
// fallback screen and hot keys plus the Qt services shared by every OS.
#include "platform/qt/desktop_services.h"
#include "platform/portable/fallback_services.h"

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

    Platform services() override { return desktop_.with(fallback_.screen.get(), fallback_.hotkeys.get()); }

private:
    FallbackServices fallback_;
    DesktopServices desktop_;
};

} // namespace

std::unique_ptr<NativePlatform> makeNativePlatform()
{
    return std::make_unique<PortablePlatform>();
}

// The Windows platform: the GDI screen and RegisterHotKey services plus the
// Qt services shared by every OS.
#include "platform/qt/desktop_services.h"
#include "platform/qt/shipped_fonts.h"
#include "platform/win32/win32_hotkeys.h"
#include "platform/win32/win32_screen.h"

namespace {

class Win32Platform : public NativePlatform {
public:
    Win32Platform() { addShippedFonts(); }

    Platform services() override { return desktop_.with(&screen_, &hotkeys_); }

private:
    Win32Screen screen_;
    Win32Hotkeys hotkeys_;
    DesktopServices desktop_;
};

} // namespace

std::unique_ptr<NativePlatform> makeNativePlatform()
{
    return std::make_unique<Win32Platform>();
}

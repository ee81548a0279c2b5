// The Windows platform: the GDI screen and RegisterHotKey services plus the
// Qt services shared by every OS.
#include "platform/desktop_services.h"
#include "platform/win32/win32_hotkeys.h"
#include "platform/win32/win32_screen.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>

namespace {

// Fonts shipped in the fonts folder beside the program: a Chinese one,
// for a Windows without Chinese fonts.
void addShippedFonts()
{
    const QDir fonts(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
    for (const QString& name : fonts.entryList({QStringLiteral("*.ttc"), QStringLiteral("*.ttf")}, QDir::Files))
        QFontDatabase::addApplicationFont(fonts.filePath(name));
}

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

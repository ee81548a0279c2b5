/*
 * Registers the font files found beside the executable with QFontDatabase and collects the family
 * names they provide; a file that fails to load gets a negative id and is skipped.
 */
#include "platform/qt/shipped_fonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>

QStringList addShippedFonts()
{
    QStringList families;
    const QDir fonts(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
    for (const QString& name : fonts.entryList({QStringLiteral("*.ttc"), QStringLiteral("*.ttf")}, QDir::Files)) {
        const int id = QFontDatabase::addApplicationFont(fonts.filePath(name));
        if (id >= 0)
            families += QFontDatabase::applicationFontFamilies(id);
    }
    return families;
}

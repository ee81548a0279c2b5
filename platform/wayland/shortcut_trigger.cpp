/*
 * Turns a modifier mask and a virtual key into the portal's trigger text and an id derived from
 * it. Both stay empty when the key or a modifier is not supported.
 */
#include "platform/wayland/shortcut_trigger.h"

#include "platform/hotkeys.h"

#include <QStringList>

namespace {

constexpr int kModLogo = 8;

// The keysym name of a virtual key the program may register: letters (lower
// case, the unshifted level), digits and F1..F24.
QString keyName(int virtualKey)
{
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return QString(QChar(u'a' + (virtualKey - 'A')));
    if (virtualKey >= '0' && virtualKey <= '9')
        return QString(QChar(virtualKey));
    // Counts from 1: kVkF1 + 4 gives "F5".
    if (virtualKey >= hotkey::kVkF1 && virtualKey < hotkey::kVkF1 + 24)
        return QStringLiteral("F%1").arg(virtualKey - hotkey::kVkF1 + 1);
    return {};
}

} // namespace

ShortcutTrigger shortcutTrigger(int modifiers, int virtualKey)
{
    constexpr int kKnown = hotkey::kModAlt | hotkey::kModControl | hotkey::kModShift | kModLogo;
    const QString key = keyName(virtualKey);
    // An unknown modifier bit rejects the whole key, since dropping it would bind another
    // combination.
    if (key.isEmpty() || (modifiers & ~kKnown))
        return {};
    QStringList parts;
    // The fixed order gives one combination the same text, and so the same id, each time: Control,
    // Shift and K become "CTRL+SHIFT+k" and "ctrl-shift-k".
    if (modifiers & hotkey::kModControl)
        parts << QStringLiteral("CTRL");
    if (modifiers & hotkey::kModAlt)
        parts << QStringLiteral("ALT");
    if (modifiers & hotkey::kModShift)
        parts << QStringLiteral("SHIFT");
    if (modifiers & kModLogo)
        parts << QStringLiteral("LOGO");
    parts << key;
    ShortcutTrigger result;
    result.trigger = parts.join(QLatin1Char('+'));
    result.id = result.trigger.toLower().replace(QLatin1Char('+'), QLatin1Char('-'));
    return result;
}

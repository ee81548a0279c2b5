// A hot key as the GlobalShortcuts portal names it: the trigger it is asked
// for ("F1", "ALT+a": modifiers in upper case, then the key's keysym name)
// and the shortcut's id (stable across runs, so that the desktop keeps the
// user's own choice of key for it).
#pragma once

#include <QString>

struct ShortcutTrigger {
    QString id;      // empty for a key the portal cannot be asked for
    QString trigger; // the preferred trigger
};

// `modifiers` are hotkey::kMod* flags (and 8 for the logo key),
// `virtualKey` a Windows-style virtual-key code.
ShortcutTrigger shortcutTrigger(int modifiers, int virtualKey);

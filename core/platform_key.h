// A key combination as the hot-key service registers it: its modifier
// flags and a Windows-style virtual-key code (what every platform's service
// is given; X11 and the portal translate it further).
#pragma once

#include <QKeyCombination>
#include <optional>

struct PlatformKey {
    int modifiers = 0;
    int virtualKey = 0;
};

// Letters, digits, F1..F24, the keypad's digits and operators, and the named
// keys of a standard keyboard (arrows, Home, Insert, Space ...). Keys whose
// code depends on the keyboard layout (punctuation) and keys without a code
// have none.
std::optional<PlatformKey> platformKeyOf(QKeyCombination key);

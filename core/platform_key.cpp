/*
 * Translates a Qt key combination into a virtual-key code and a set of modifier flags. The code is
 * looked up first, by arithmetic for keys that lie in a row and by table for the others, and
 * without one there is no result at all. The modifiers are then added flag by flag.
 */
#include "core/platform_key.h"

#include "platform/hotkeys.h"

#include <array>
#include <utility>

namespace {

constexpr int kModLogo = 8;
constexpr int kVkKeypad0 = 96;

// Several Qt keys share a code (Return and Enter give 13, Print and SysReq give 44), so the table
// cannot be read backwards.
constexpr std::array<std::pair<int, int>, 21> kNamedKeys{{
    {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},     {Qt::Key_Return, 13}, {Qt::Key_Enter, 13},       {Qt::Key_Pause, 19},
    {Qt::Key_Escape, 27},   {Qt::Key_Space, 32},  {Qt::Key_PageUp, 33}, {Qt::Key_PageDown, 34},    {Qt::Key_End, 35},
    {Qt::Key_Home, 36},     {Qt::Key_Left, 37},   {Qt::Key_Up, 38},     {Qt::Key_Right, 39},       {Qt::Key_Down, 40},
    {Qt::Key_Print, 44},    {Qt::Key_Insert, 45}, {Qt::Key_Delete, 46}, {Qt::Key_ScrollLock, 145}, {Qt::Key_SysReq, 44},
    {Qt::Key_Clear, 12},
}};

// The keypad's operators, which Qt names by their character.
constexpr std::array<std::pair<int, int>, 5> kKeypadOperators{{
    {Qt::Key_Asterisk, 106},
    {Qt::Key_Plus, 107},
    {Qt::Key_Minus, 109},
    {Qt::Key_Period, 110},
    {Qt::Key_Slash, 111},
}};

int virtualKeyOf(int key, bool keypad)
{
    // Qt gives a keypad digit the same key as the one in the main row, so the flag has to be
    // looked at first: Key_5 gives 96 + 5 = 101 with it and '5' (53) without. A keypad key found
    // in neither place, such as Enter, goes on to the lookups below.
    if (keypad) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return kVkKeypad0 + (key - Qt::Key_0);
        for (const auto& [qt, vk] : kKeypadOperators)
            if (qt == key)
                return vk;
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 'A' + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return '0' + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return hotkey::kVkF1 + (key - Qt::Key_F1);
    for (const auto& [qt, vk] : kNamedKeys)
        if (qt == key)
            return vk;
    // No key maps to 0, so it can stand for "no code"; platformKeyOf turns it into an empty
    // result.
    return 0;
}

} // namespace

std::optional<PlatformKey> platformKeyOf(QKeyCombination key)
{
    const Qt::KeyboardModifiers qtModifiers = key.keyboardModifiers();
    // The keypad flag only helps to choose the code; it is not passed on as a modifier.
    const int virtualKey = virtualKeyOf(key.key(), qtModifiers.testFlag(Qt::KeypadModifier));
    if (virtualKey == 0)
        return std::nullopt;
    PlatformKey result;
    result.virtualKey = virtualKey;
    if (qtModifiers.testFlag(Qt::AltModifier))
        result.modifiers |= hotkey::kModAlt;
    if (qtModifiers.testFlag(Qt::ControlModifier))
        result.modifiers |= hotkey::kModControl;
    if (qtModifiers.testFlag(Qt::ShiftModifier))
        result.modifiers |= hotkey::kModShift;
    if (qtModifiers.testFlag(Qt::MetaModifier))
        result.modifiers |= kModLogo;
    return result;
}

#include "platform/x11/virtual_keys.h"

#include <array>
#include <utility>

namespace x11 {
namespace {

// Keysym values from X11/keysymdef.h.
constexpr std::uint32_t kXkF1 = 0xFFBE;
constexpr std::uint32_t kXkKp0 = 0xFFB0;

constexpr std::array<std::pair<int, std::uint32_t>, 25> kNamedKeys{{
    {8, 0xFF08},   // Backspace
    {9, 0xFF09},   // Tab
    {13, 0xFF0D},  // Return
    {19, 0xFF13},  // Pause
    {20, 0xFFE5},  // Caps Lock
    {27, 0xFF1B},  // Escape
    {32, 0x0020},  // space
    {33, 0xFF55},  // Page Up (Prior)
    {34, 0xFF56},  // Page Down (Next)
    {35, 0xFF57},  // End
    {36, 0xFF50},  // Home
    {37, 0xFF51},  // Left
    {38, 0xFF52},  // Up
    {39, 0xFF53},  // Right
    {40, 0xFF54},  // Down
    {44, 0xFF61},  // Print Screen
    {45, 0xFF63},  // Insert
    {46, 0xFFFF},  // Delete
    {106, 0xFFAA}, // keypad *
    {107, 0xFFAB}, // keypad +
    {109, 0xFFAD}, // keypad -
    {110, 0xFFAE}, // keypad .
    {111, 0xFFAF}, // keypad /
    {144, 0xFF7F}, // Num Lock
    {145, 0xFF14}, // Scroll Lock
}};

} // namespace

std::uint32_t keysymOfVirtualKey(int virtualKey)
{
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return std::uint32_t('a' + (virtualKey - 'A'));
    if (virtualKey >= '0' && virtualKey <= '9')
        return std::uint32_t(virtualKey);
    if (virtualKey >= 112 && virtualKey <= 135) // F1..F24
        return kXkF1 + std::uint32_t(virtualKey - 112);
    if (virtualKey >= 96 && virtualKey <= 105) // keypad 0..9
        return kXkKp0 + std::uint32_t(virtualKey - 96);
    for (const auto& [code, keysym] : kNamedKeys) {
        if (code == virtualKey)
            return keysym;
    }
    return 0;
}

} // namespace x11

// A key combination as the hot-key services are given it: Windows-style
// virtual-key codes with our modifier flags, and keys without one.
#include "core/platform_key.h"
#include "platform/hotkeys.h"

#include <QKeySequence>
#include <gtest/gtest.h>

namespace {

TEST(PlatformKey, CombinationsAsModifiersAndVirtualKeys)
{
    // Function keys count up from F1 = 112, so F24 is 112 + 23 = 135; the number pad's digits run
    // from 96 to 105. All four modifiers together give 15.
    struct Case {
        const char* portableText;
        int modifiers;
        int virtualKey; // 0: none
    } cases[] = {
        {"F1", 0, 112},
        {"F24", 0, 135},
        {"Alt+A", hotkey::kModAlt, 'A'},
        {"Shift+A", hotkey::kModShift, 'A'},
        {"Ctrl+Alt+R", hotkey::kModControl | hotkey::kModAlt, 'R'},
        {"Ctrl+Shift+Alt+Meta+Z", 15, 'Z'},
        {"Ctrl+0", hotkey::kModControl, '0'},
        {"Num+0", 0, 96},
        {"Num+9", 0, 105},
        {"Num+*", 0, 106},
        {"Num+/", 0, 111},
        {"Space", 0, 32},
        {"Return", 0, 13},
        {"Pause", 0, 19},
        {"Print", 0, 44},
        {"PgDown", 0, 34},
        {"Left", 0, 37},
        {"Ins", 0, 45},
        {"Ctrl+,", 0, 0}, // punctuation: its code depends on the layout
        {"Ctrl+-", 0, 0},
        {"Ctrl+\xc3\xa9", 0, 0},
        {"Ctrl+VolumeUp", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.portableText);
        // The text is read as UTF-8 because one case spells its letter as the two bytes c3 a9.
        const QKeySequence key(QString::fromUtf8(c.portableText), QKeySequence::PortableText);
        // A key sequence can hold several combinations; exactly one makes key[0] the whole of it.
        ASSERT_EQ(key.count(), 1);
        const std::optional<PlatformKey> platformKey = platformKeyOf(key[0]);
        // A code of 0 in the table means that no platform key may come back. The modifiers column
        // is not compared for these rows.
        if (c.virtualKey == 0) {
            EXPECT_FALSE(platformKey.has_value());
            continue;
        }
        ASSERT_TRUE(platformKey.has_value());
        EXPECT_EQ(platformKey->modifiers, c.modifiers);
        EXPECT_EQ(platformKey->virtualKey, c.virtualKey);
    }
}

} // namespace

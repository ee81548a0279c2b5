// Which screen backend the Linux program picks: Wayland on a Wayland session
// whatever Qt's plugin (XWayland's X11 shows only XWayland's windows), X11
// elsewhere, and TAMROW_PLATFORM over both.
#include "platform/x11/backend_choice.h"

#include <gtest/gtest.h>

namespace {

TEST(LinuxBackendChoice, TheSessionPicksAndTheOverrideWins)
{
    struct Case {
        const char* override;
        const char* waylandDisplay;
        const char* sessionType;
        LinuxBackend expected;
        bool warns;
    };
    const Case cases[] = {
        {"", "", "", LinuxBackend::X11, false},
        {"", "", "x11", LinuxBackend::X11, false},
        {"", "wayland-0", "", LinuxBackend::Wayland, false},
        {"", "", "wayland", LinuxBackend::Wayland, false},
        {"", "", "Wayland", LinuxBackend::Wayland, false},
        {"", "wayland-1", "x11", LinuxBackend::Wayland, false},
        {"x11", "wayland-0", "wayland", LinuxBackend::X11, false},
        {" X11 ", "wayland-0", "", LinuxBackend::X11, false},
        {"wayland", "", "x11", LinuxBackend::Wayland, false},
        {"portable", "wayland-0", "", LinuxBackend::Portable, false},
        {"portable", "", "", LinuxBackend::Portable, false},
        // An unknown value is ignored, and said so.
        {"gtk", "", "", LinuxBackend::X11, true},
        {"gtk", "wayland-0", "", LinuxBackend::Wayland, true},
    };
    for (const Case& c : cases) {
        const BackendChoice choice = chooseLinuxBackend(
            QString::fromUtf8(c.override), QString::fromUtf8(c.waylandDisplay), QString::fromUtf8(c.sessionType));
        SCOPED_TRACE(testing::Message() << c.override << "|" << c.waylandDisplay << "|" << c.sessionType);
        EXPECT_EQ(choice.backend, c.expected);
        EXPECT_EQ(!choice.warning.isEmpty(), c.warns);
    }
}

} // namespace

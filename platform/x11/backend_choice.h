// Which screen backend the Linux program runs on. On a Wayland session the
// screen is only reached through the desktop's portal: an X11 connection
// there is XWayland's, which shows XWayland's windows alone. Elsewhere it
// is X11. TAMROW_PLATFORM (x11, wayland or portable) overrides the choice.
#pragma once

#include <QString>

enum class LinuxBackend { X11, Wayland, Portable };

struct BackendChoice {
    LinuxBackend backend = LinuxBackend::X11;
    // Why an override was ignored; empty when none was.
    QString warning;
};

// `override` is TAMROW_PLATFORM's value, `waylandDisplay` WAYLAND_DISPLAY's,
// `sessionType` XDG_SESSION_TYPE's (empty when unset).
BackendChoice chooseLinuxBackend(const QString& override, const QString& waylandDisplay, const QString& sessionType);
// The same from the environment.
BackendChoice chooseLinuxBackend();

// The processes of the headless Wayland session (scripts/wayland-session.sh
// writes each one's PID to NAME.pid in TAMROW_WAYLAND_DIR), for the tests
// that take one away on purpose: the portal, the compositor.
#pragma once

#include <QString>

namespace wayland_test {

// The PID of the session's process NAME ("sway", "portal-wlr", ...); 0 when
// unknown.
qint64 sessionProcess(const QString& name);
// Ends it with SIGTERM and waits (bounded) until it is gone (or left as a
// zombie for the session's script to reap); false when it stayed.
bool endSessionProcess(qint64 pid);

} // namespace wayland_test

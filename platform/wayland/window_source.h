// Whether the desktop's portal can stream one window: the window mode is
// offered on Wayland only then.
#pragma once

#include <QString>

namespace window_source {

// True when the portal's AvailableSourceTypes has the window type and the
// desktop's screen-cast backend really streams a window. The wlroots portal
// (the backend on the desktops it names in its UseIn list) answers a window
// request with the whole output, so it counts as not offering windows.
// `currentDesktop` is XDG_CURRENT_DESKTOP (names separated by colons).
bool offered(quint32 availableSourceTypes, const QString& currentDesktop);

} // namespace window_source

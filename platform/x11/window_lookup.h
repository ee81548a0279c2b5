// Top-level windows of the X desktop: which client window lies under a point,
// and a window's outer rectangle with the window manager's frame.
#pragma once

#include <xcb/xcb.h>

#include <QRect>
#include <QSet>

namespace x11 {

// The client window (the one carrying WM_STATE) of the topmost viewable
// top-level under the pointer whose client is not in `skip`; the top-level
// itself when no window manager marked a client. 0 if none.
xcb_window_t clientWindowUnderPointer(xcb_connection_t* connection, xcb_window_t root, const QSet<xcb_window_t>& skip);

// The outer rectangle of `window` in root coordinates, frame included
// (_NET_FRAME_EXTENTS, else the frame window that holds it); empty when the
// window does not exist.
QRect outerRect(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window);

} // namespace x11

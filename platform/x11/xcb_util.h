// Small helpers over xcb: owned replies, Qt's connection, the root window and
// atoms.
#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace x11 {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
// Replies and errors that xcb allocates with malloc.
template <class T> using Owned = std::unique_ptr<T, FreeDeleter>;

// Qt's connection to the X server; null when the program runs on another Qt
// platform (offscreen, Wayland).
xcb_connection_t* qtConnection();

// The number of the screen DISPLAY names (0 when it names none).
int defaultScreenNumber();
// The screen named by DISPLAY (screen 0 when it names none); null if absent.
xcb_screen_t* defaultScreen(xcb_connection_t* connection);

// The atom of that name, interned once per process; XCB_ATOM_NONE on failure.
xcb_atom_t atom(xcb_connection_t* connection, const char* name);

// Waits until the server has handled every request sent so far.
void sync(xcb_connection_t* connection);

// True when `window` has the property (of any type).
bool hasProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property);

} // namespace x11

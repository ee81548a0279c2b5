/*
 * Wraps the xcb calls that need a reply or a search and turns their failures into plain values:
 * null, false or XCB_ATOM_NONE. Replies sit in Owned, so they are freed on every return path.
 * Interning an atom, syncing and testing a property each block for a round trip to the server,
 * except where atom() finds the name in its table.
 */
#include "platform/x11/xcb_util.h"

#include <QGuiApplication>
#include <QHash>
#include <QByteArray>

namespace x11 {

xcb_connection_t* qtConnection()
{
    auto* app = qGuiApp;
    if (!app)
        return nullptr;
    auto* native = app->nativeInterface<QNativeInterface::QX11Application>();
    if (!native)
        return nullptr;
    xcb_connection_t* connection = native->connection();
    if (!connection || xcb_connection_has_error(connection))
        return nullptr;
    return connection;
}

int defaultScreenNumber()
{
    int screenNumber = 0;
    int displayNumber = 0;
    char* host = nullptr;
    // A null name makes xcb read DISPLAY: ":0.1" gives screen 1, and a result of 0 means it could
    // not be parsed.
    if (xcb_parse_display(nullptr, &host, &displayNumber, &screenNumber) == 0)
        screenNumber = 0;
    std::free(host);
    return screenNumber;
}

xcb_screen_t* defaultScreen(xcb_connection_t* connection)
{
    const int screenNumber = defaultScreenNumber();
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    xcb_screen_t* first = it.rem ? it.data : nullptr;
    // A number past the end of the list falls back to the first screen: 3 on a server with two
    // screens gives screen 0.
    for (int i = 0; it.rem; xcb_screen_next(&it), ++i) {
        if (i == screenNumber)
            return it.data;
    }
    return first;
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    // Atoms live as long as the server; one table per connection suffices
    // since the program has one.
    static QHash<QByteArray, xcb_atom_t> known;
    static xcb_connection_t* knownFor = nullptr;
    // Atom numbers mean something only on the server that gave them, so another connection starts
    // with an empty table.
    if (knownFor != connection) {
        known.clear();
        knownFor = connection;
    }
    const QByteArray key(name);
    if (auto it = known.constFind(key); it != known.constEnd())
        return *it;
    Owned<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(key.size()), key.constData()), nullptr));
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    // A failure is not remembered, so the next call asks the server again.
    if (value != XCB_ATOM_NONE)
        known.insert(key, value);
    return value;
}

void sync(xcb_connection_t* connection)
{
    // The server handles a connection's requests in order, so the arrival of this reply proves the
    // earlier ones are done; its content is unused.
    Owned<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

bool hasProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property)
{
    if (property == XCB_ATOM_NONE)
        return false;
    // Asks for zero length, as the type alone answers: an empty property still has one, a missing
    // property reports none.
    Owned<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), nullptr));
    return reply && reply->type != XCB_ATOM_NONE;
}

} // namespace x11

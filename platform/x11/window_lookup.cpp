/*
 * Answers both questions by querying the X server's window tree. The pointer lookup narrows the
 * root's children to the viewable ones under the pointer, then goes down from the topmost, finding
 * each one's client and passing over those that hold a skipped window. The rectangle lookup works
 * on its own, from the frame extents or by climbing to the frame. Windows can vanish between two
 * requests, so a missing reply is treated as an ordinary outcome and not as an error.
 */
#include "platform/x11/window_lookup.h"

#include "platform/x11/xcb_util.h"

#include <deque>
#include <vector>

namespace x11 {
namespace {

// Window managers put WM_STATE on the client windows they manage, which tells a client from the
// frame around it.
bool hasWmState(xcb_connection_t* connection, xcb_window_t window)
{
    return hasProperty(connection, window, atom(connection, "WM_STATE"));
}

// Lists children from bottom to top. On failure the list is empty and `*parent` is left untouched,
// so callers set it beforehand. The ids are copied because the reply is freed on return.
std::vector<xcb_window_t> childrenOf(xcb_connection_t* connection, xcb_window_t window, xcb_window_t* parent = nullptr)
{
    Owned<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
    if (!tree)
        return {};
    if (parent)
        *parent = tree->parent;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    return std::vector<xcb_window_t>(children, children + xcb_query_tree_children_length(tree.get()));
}

// The client inside the top-level `top`: first along the pointer, then
// anywhere in its subtree (the pointer may rest on the frame itself).
xcb_window_t clientOf(xcb_connection_t* connection, xcb_window_t top)
{
    if (hasWmState(connection, top))
        return top;
    // Each answer names the child of the queried window that contains the pointer, so every turn
    // goes one level deeper until no child is left there.
    for (xcb_window_t window = top;;) {
        Owned<xcb_query_pointer_reply_t> pointer(
            xcb_query_pointer_reply(connection, xcb_query_pointer(connection, window), nullptr));
        if (!pointer || pointer->child == XCB_WINDOW_NONE)
            break;
        window = pointer->child;
        if (hasWmState(connection, window))
            return window;
    }
    // Breadth first, so the marked window nearest to the top-level is found before deeper ones.
    std::deque<xcb_window_t> queue{top};
    while (!queue.empty()) {
        const xcb_window_t window = queue.front();
        queue.pop_front();
        for (xcb_window_t child : childrenOf(connection, window)) {
            if (hasWmState(connection, child))
                return child;
            queue.push_back(child);
        }
    }
    return XCB_WINDOW_NONE;
}

// Does the top-level hold (or is it) one of the windows in `skip`?
bool holdsSkipped(xcb_connection_t* connection, xcb_window_t top, xcb_window_t client, const QSet<xcb_window_t>& skip)
{
    if (skip.contains(top) || skip.contains(client))
        return true;
    // A frame around one of ours that carries no WM_STATE on our window yet.
    std::deque<xcb_window_t> queue{top};
    // Each visited window costs a round trip, so the search stops after asking 64 windows for
    // their children.
    for (int visited = 0; !queue.empty() && visited < 64; ++visited) {
        const xcb_window_t window = queue.front();
        queue.pop_front();
        for (xcb_window_t child : childrenOf(connection, window)) {
            if (skip.contains(child))
                return true;
            queue.push_back(child);
        }
    }
    return false;
}

} // namespace

xcb_window_t clientWindowUnderPointer(xcb_connection_t* connection, xcb_window_t root, const QSet<xcb_window_t>& skip)
{
    Owned<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr));
    // With the pointer on another screen, its coordinates say nothing about this root's windows.
    if (!pointer || !pointer->same_screen)
        return XCB_WINDOW_NONE;
    const int x = pointer->root_x;
    const int y = pointer->root_y;
    const std::vector<xcb_window_t> tops = childrenOf(connection, root); // bottom to top

    // Ask for every top-level's state and place at once, then read the answers.
    std::vector<xcb_get_window_attributes_cookie_t> attributes;
    std::vector<xcb_get_geometry_cookie_t> geometries;
    attributes.reserve(tops.size());
    geometries.reserve(tops.size());
    for (xcb_window_t top : tops) {
        // Sending everything before reading any reply avoids a wait per window. Index i ties both
        // cookies to tops[i], so the three lists must stay in step.
        attributes.push_back(xcb_get_window_attributes(connection, top));
        geometries.push_back(xcb_get_geometry(connection, top));
    }
    std::vector<xcb_window_t> underPoint; // top to bottom
    for (size_t i = 0; i < tops.size(); ++i) {
        Owned<xcb_get_window_attributes_reply_t> attr(
            xcb_get_window_attributes_reply(connection, attributes[i], nullptr));
        Owned<xcb_get_geometry_reply_t> geo(xcb_get_geometry_reply(connection, geometries[i], nullptr));
        // Skips windows that have vanished, are unmapped or have an unmapped ancestor, and
        // input-only windows, which display nothing.
        if (!attr || !geo || attr->map_state != XCB_MAP_STATE_VIEWABLE || attr->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT)
            continue;
        const int border = geo->border_width;
        // X places a window by the outer corner of its border but leaves the border out of its
        // size: at x 10, width 200 and border 2 cover 10 to 213.
        const QRect outer(geo->x, geo->y, geo->width + 2 * border, geo->height + 2 * border);
        if (outer.contains(x, y))
            underPoint.push_back(tops[i]);
    }
    // Filtering kept the server's bottom-to-top order, so walking backwards meets the topmost
    // window first.
    for (auto it = underPoint.rbegin(); it != underPoint.rend(); ++it) {
        const xcb_window_t client = clientOf(connection, *it);
        if (holdsSkipped(connection, *it, client, skip))
            continue; // one of ours: look below it
        // Without a marked client, as when no window manager runs, the top-level itself is the
        // answer.
        return client != XCB_WINDOW_NONE ? client : *it;
    }
    return XCB_WINDOW_NONE;
}

QRect outerRect(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window)
{
    if (window == XCB_WINDOW_NONE)
        return {};
    const xcb_atom_t extentsAtom = atom(connection, "_NET_FRAME_EXTENTS");
    // The three requests go out together, so their replies cost about one round trip.
    const auto geometryCookie = xcb_get_geometry(connection, window);
    // Geometry gives a position relative to the parent, often a frame, so the root position needs
    // a translation.
    const auto placeCookie = xcb_translate_coordinates(connection, window, root, 0, 0);
    const auto extentsCookie = xcb_get_property(connection, 0, window, extentsAtom, XCB_ATOM_CARDINAL, 0, 4);
    Owned<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(connection, geometryCookie, nullptr));
    Owned<xcb_translate_coordinates_reply_t> place(xcb_translate_coordinates_reply(connection, placeCookie, nullptr));
    Owned<xcb_get_property_reply_t> extents(xcb_get_property_reply(connection, extentsCookie, nullptr));
    if (!geometry || !place)
        return {};

    // The client area in root coordinates (inside the window's own border).
    const QRect inner(place->dst_x, place->dst_y, geometry->width, geometry->height);
    // Exactly four 32-bit values are required; anything else falls through to the search for a
    // frame.
    if (extents && extents->format == 32 && xcb_get_property_value_length(extents.get()) == 16) {
        // Extents 1, 1, 30, 1 around an 800 x 600 client at (100, 130) give 802 x 631 at (99,
        // 100).
        const auto* e = static_cast<const uint32_t*>(xcb_get_property_value(extents.get()));
        // left, right, top, bottom
        return inner.adjusted(-int(e[0]), -int(e[2]), int(e[1]), int(e[3]));
    }

    // No extents: the ancestor just below the root is the frame (or the
    // window itself without a window manager).
    xcb_window_t top = window;
    // A failed query leaves `parent` at none and ends the climb; the bound of 32 keeps it finite
    // while the tree changes.
    for (int depth = 0; depth < 32; ++depth) {
        xcb_window_t parent = XCB_WINDOW_NONE;
        childrenOf(connection, top, &parent);
        if (parent == XCB_WINDOW_NONE || parent == root)
            break;
        top = parent;
    }
    // No frame was found, so only the window's own border is added, which lies outside `inner`.
    if (top == window) {
        const int border = geometry->border_width;
        return inner.adjusted(-border, -border, border, border);
    }
    // A direct child of the root reports its position in root coordinates already, so no
    // translation is needed.
    Owned<xcb_get_geometry_reply_t> frame(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, top), nullptr));
    // If the frame has vanished meanwhile, the client area is the best answer left.
    if (!frame)
        return inner;
    const int border = frame->border_width;
    return QRect(frame->x, frame->y, frame->width + 2 * border, frame->height + 2 * border);
}

} // namespace x11

/*
 * Follows the owner of the tray selection by reading XFixes events out of Qt's own event stream.
 * The constructor looks up the atom, notes the present owner and subscribes; nativeEventFilter
 * then compares events with that state, and queueChanged defers the callback to the event loop. A
 * nonzero notifyEvent_ marks a setup that got through, and the destructor undoes the filter and
 * the subscription only then.
 */
#include "platform/x11/x11_tray_watch.h"

#include "platform/x11/xcb_util.h"

#include <QCoreApplication>
#include <QTimer>
#include <xcb/xfixes.h>

X11TrayWatch::X11TrayWatch(xcb_connection_t* connection, std::function<void()> changed)
    : connection_(connection), changed_(std::move(changed))
{
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(connection_, &xcb_xfixes_id);
    xcb_screen_t* screen = x11::defaultScreen(connection_);
    if (!xfixes || !xfixes->present || !screen)
        return;
    // Qt has negotiated the extension's version on this connection (the
    // selection events are in every version); asking again would change
    // the version Qt's own requests are taken for.
    const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(x11::defaultScreenNumber());
    selection_ = x11::atom(connection_, name.constData());
    if (selection_ == XCB_ATOM_NONE)
        return;
    x11::Owned<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, selection_), nullptr));
    owner_ = owner ? owner->owner : xcb_window_t(XCB_WINDOW_NONE);
    // The server assigns extension event codes at run time, so the code is its base plus the
    // offset within XFixes.
    notifyEvent_ = uint8_t(xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY);
    QCoreApplication::instance()->installNativeEventFilter(this);
    xcb_xfixes_select_selection_input(connection_, screen->root, selection_,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                                          | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                                          | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    // xcb buffers requests; unflushed, the subscription could sit unsent while the program waits
    // for events.
    xcb_flush(connection_);
}

X11TrayWatch::~X11TrayWatch()
{
    if (notifyEvent_ == 0)
        return;
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
    if (xcb_connection_has_error(connection_))
        return;
    if (xcb_screen_t* screen = x11::defaultScreen(connection_)) {
        xcb_xfixes_select_selection_input(connection_, screen->root, selection_, 0);
        xcb_flush(connection_);
    }
}

bool X11TrayWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client: 0x91 and 0x11 both read as 17,
    // DestroyNotify.
    const uint8_t type = event->response_type & 0x7f;
    if (type == notifyEvent_) {
        const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
        if (notify->selection != selection_)
            return false; // Qt watches selections of its own
        // A repeated notice of the same owner must not shift the pair: after A gives way to none,
        // a second none would push A out of previousOwner_, and A's later DestroyNotify would
        // match nothing.
        if (notify->owner != owner_) {
            previousOwner_ = owner_;
            owner_ = notify->owner;
        }
        queueChanged();
    } else if (type == XCB_DESTROY_NOTIFY) {
        // Selected by Qt's own tray code on the tray's window.
        const auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
        if (destroyed->window != XCB_WINDOW_NONE
            && (destroyed->window == owner_ || destroyed->window == previousOwner_))
            queueChanged();
    }
    return false;
}

void X11TrayWatch::queueChanged()
{
    // Runs after the event in hand has been handled by Qt too.
    QTimer::singleShot(0, &delivery_, [this] {
        if (changed_)
            changed_();
    });
}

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
    // Qt has negotiated the extension's version on this connection already;
    // asking again is harmless and makes the watch independent of that.
    x11::Owned<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(
        connection_, xcb_xfixes_query_version(connection_, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION),
        nullptr));
    if (!version || version->major_version < 1)
        return;
    const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(x11::defaultScreenNumber());
    selection_ = x11::atom(connection_, name.constData());
    if (selection_ == XCB_ATOM_NONE)
        return;
    notifyEvent_ = uint8_t(xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY);
    QCoreApplication::instance()->installNativeEventFilter(this);
    xcb_xfixes_select_selection_input(connection_, screen->root, selection_,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                                          | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                                          | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    xcb_flush(connection_);
}

X11TrayWatch::~X11TrayWatch()
{
    if (notifyEvent_ == 0)
        return;
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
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
    if ((event->response_type & 0x7f) != notifyEvent_)
        return false;
    const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
    if (notify->selection != selection_)
        return false;
    // The server sends the tray window's DestroyNotify before this event;
    // after both are handled, Qt's tray answers for the new owner.
    QTimer::singleShot(0, &delivery_, [this] {
        if (changed_)
            changed_();
    });
    return false; // Qt may watch selections of its own
}

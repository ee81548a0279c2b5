// Watches the tray host of the X11 desktop: the owner of the selection
// _NET_SYSTEM_TRAY_S<screen>, which a notification area takes when it starts
// and loses when it ends (or is killed).
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <functional>
#include <xcb/xcb.h>

class X11TrayWatch : private QAbstractNativeEventFilter {
public:
    // `connection` is Qt's; `changed` runs on the GUI thread after each change
    // of the owner and after the end of an owner's window, each time once Qt
    // has handled that event (so that Qt's own view of the tray is up to
    // date whichever comes last). Watches nothing when the server lacks the
    // XFixes extension.
    X11TrayWatch(xcb_connection_t* connection, std::function<void()> changed);
    ~X11TrayWatch() override;
    X11TrayWatch(const X11TrayWatch&) = delete;
    X11TrayWatch& operator=(const X11TrayWatch&) = delete;

private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    void queueChanged();

    xcb_connection_t* connection_;
    std::function<void()> changed_;
    xcb_atom_t selection_ = XCB_ATOM_NONE;
    // The selection's owner as last seen, and the one before it: Qt learns
    // of a host's end from its window's DestroyNotify, which a killed host's
    // server may send after the selection's change.
    xcb_window_t owner_ = XCB_WINDOW_NONE;
    xcb_window_t previousOwner_ = XCB_WINDOW_NONE;
    uint8_t notifyEvent_ = 0; // the XFixes selection notify event's code; 0 while not watching
    QObject delivery_;        // changes are queued to it, after the X events are handled
};

// Global hot keys on X11: passive key grabs on the root window.
#pragma once

#include "platform/hotkeys.h"

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <map>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

class X11Hotkeys : public HotkeyService, private QAbstractNativeEventFilter {
public:
    // `connection` is Qt's; key presses arrive through Qt's event stream.
    explicit X11Hotkeys(xcb_connection_t* connection);
    ~X11Hotkeys() override;
    X11Hotkeys(const X11Hotkeys&) = delete;
    X11Hotkeys& operator=(const X11Hotkeys&) = delete;

    // Grabs the key with exactly `modifiers` (hotkey::kModAlt, kModControl,
    // kModShift, and 8 for the logo key), under every combination of Caps
    // Lock and Num Lock. Fails (hotkey::kFailedId) when another client holds
    // any of them, when the key has no X key, and when the same combination
    // is registered already.
    int registerHotkey(WindowHandle owner, HotkeyReceiver* receiver, int modifiers, int virtualKey) override;
    bool unregisterHotkey(WindowHandle owner, int id) override;
    // The key has a keysym and a key on this keyboard.
    bool hasKey(int modifiers, int virtualKey) const override;

private:
    struct Registration {
        WindowHandle owner = 0;
        HotkeyReceiver* receiver = nullptr;
        std::vector<xcb_keycode_t> keycodes;
        uint16_t modifiers = 0;
        // Auto-repeat is not delivered: it comes as presses while the key is
        // down, or (without detectable auto-repeat) as a release and a press
        // with the same time stamp.
        bool down = false;
        xcb_timestamp_t releasedAt = 0;
    };

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    bool onKey(const xcb_key_press_event_t* event, bool press);
    std::vector<uint16_t> lockCombinations() const;
    void ungrab(const Registration& registration);
    void readLockMask();

    xcb_connection_t* connection_;
    xcb_window_t root_;
    xcb_key_symbols_t* symbols_ = nullptr;
    uint16_t numLockMask_ = 0;
    std::map<int, Registration> registrations_;
    int nextId_ = 1;
    QObject delivery_; // notifications are queued to it, after the X event is handled
};

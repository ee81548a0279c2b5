// Global hot keys on Windows: RegisterHotKey on the owner window, presses
// seen as WM_HOTKEY in Qt's native event stream.
#pragma once

#include "platform/hotkeys.h"

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <map>

class Win32Hotkeys : public HotkeyService, private QAbstractNativeEventFilter {
public:
    Win32Hotkeys();
    ~Win32Hotkeys() override;
    Win32Hotkeys(const Win32Hotkeys&) = delete;
    Win32Hotkeys& operator=(const Win32Hotkeys&) = delete;

    // The modifiers are Windows' own MOD_ values (8 is the Windows key); a
    // held key does not repeat. Fails (hotkey::kFailedId) when the
    // combination is registered already, by this program or another.
    int registerHotkey(WindowHandle owner, HotkeyReceiver* receiver, int modifiers, int virtualKey) override;
    bool unregisterHotkey(WindowHandle owner, int id) override;

private:
    struct Registration {
        WindowHandle owner = 0;
        HotkeyReceiver* receiver = nullptr;
    };

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    std::map<int, Registration> registrations_;
    int nextId_ = 1;
    QObject delivery_; // notifications are queued to it, after the message is handled
};

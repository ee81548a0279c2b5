/*
 * Registers system-wide key combinations and passes their presses to the receiver given at
 * registration. registerHotkey takes an id from a counter and files owner and receiver under it;
 * WM_HOTKEY brings that id back to nativeEventFilter, which queues a call that notifies the
 * receiver. The application object must exist before the constructor runs.
 */
#include "platform/win32/win32_hotkeys.h"

#include <QCoreApplication>

#include <windows.h>

namespace {

HWND toHwnd(WindowHandle window)
{
    return reinterpret_cast<HWND>(static_cast<quintptr>(window));
}

// Ids an application may register with (0xC000 and up are the system's).
constexpr int kLastId = 0xBFFF;

} // namespace

Win32Hotkeys::Win32Hotkeys()
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

Win32Hotkeys::~Win32Hotkeys()
{
    for (const auto& [id, registration] : registrations_)
        UnregisterHotKey(toHwnd(registration.owner), id);
    // The application object may already be gone by now, and then there is no filter to take out.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

int Win32Hotkeys::registerHotkey(WindowHandle owner, HotkeyReceiver* receiver, int modifiers, int virtualKey)
{
    if (!owner || !receiver || nextId_ > kLastId)
        return hotkey::kFailedId;
    const UINT mods = UINT(modifiers & (MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN)) | MOD_NOREPEAT;
    const int id = nextId_;
    if (!RegisterHotKey(toHwnd(owner), id, mods, UINT(virtualKey)))
        return hotkey::kFailedId;
    // Ids are not handed out again, so a press still queued for a removed key cannot reach a later
    // registration.
    ++nextId_;
    registrations_[id] = Registration{owner, receiver};
    return id;
}

bool Win32Hotkeys::unregisterHotkey(WindowHandle owner, int id)
{
    const auto it = registrations_.find(id);
    if (it == registrations_.end() || it->second.owner != owner)
        return false;
    registrations_.erase(it);
    return UnregisterHotKey(toHwnd(owner), id) != 0;
}

bool Win32Hotkeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "windows_generic_MSG")
        return false;
    const MSG* msg = static_cast<const MSG*>(message);
    if (msg->message != WM_HOTKEY)
        return false;
    const int id = int(msg->wParam);
    if (registrations_.find(id) == registrations_.end())
        return false;
    // Delivered once control is back in the event loop: the receiver may
    // open dialogs or unregister keys.
    QMetaObject::invokeMethod(
        &delivery_,
        [this, id] {
            // Looked up again because the key may have been unregistered between the press and
            // this call.
            const auto it = registrations_.find(id);
            if (it != registrations_.end())
                it->second.receiver->notify(id, 0);
        },
        Qt::QueuedConnection);
    return true;
}

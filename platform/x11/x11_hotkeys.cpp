/*
 * Global hot keys are held as passive key grabs on the root window, and presses become queued
 * calls to receivers. Registering translates the virtual key to a keysym, then to keycodes, grabs
 * each keycode under the lock variants, and records the result by id. Key events then come back
 * through Qt's native event filter, where they are matched against those records by keycode and
 * modifiers. The Num Lock mask links both halves: it decides which variants are grabbed and which
 * state bits are ignored on a press.
 */
#include "platform/x11/x11_hotkeys.h"

#include "platform/x11/virtual_keys.h"
#include "platform/x11/xcb_util.h"

#include <QCoreApplication>
#include <algorithm>

namespace {

constexpr uint32_t kXkNumLock = 0xFF7F;
// Key-modifier bits of an event's state (buttons and the keyboard group lie above).
constexpr uint16_t kKeyModifierBits = 0xFF;
constexpr int kModLogo = hotkey::kModLogo;

// Our modifier flags as X modifier bits; false for unknown flags.
bool toXModifiers(int modifiers, uint16_t& x)
{
    constexpr int kKnown = hotkey::kModAlt | hotkey::kModControl | hotkey::kModShift | kModLogo;
    // An unknown flag is refused rather than dropped, or the grab would take a plainer combination
    // than the caller asked for. Control with Alt gives 0x04 | 0x08 = 0x0C.
    if (modifiers & ~kKnown)
        return false;
    x = 0;
    if (modifiers & hotkey::kModAlt)
        x |= XCB_MOD_MASK_1;
    if (modifiers & hotkey::kModControl)
        x |= XCB_MOD_MASK_CONTROL;
    if (modifiers & hotkey::kModShift)
        x |= XCB_MOD_MASK_SHIFT;
    if (modifiers & kModLogo)
        x |= XCB_MOD_MASK_4;
    return true;
}

} // namespace

// The connection must have a default screen, as its root is read here; LinuxPlatform::useX11()
// tests for that first.
X11Hotkeys::X11Hotkeys(xcb_connection_t* connection)
    : connection_(connection), root_(x11::defaultScreen(connection)->root), symbols_(xcb_key_symbols_alloc(connection))
{
    readLockMask();
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11Hotkeys::~X11Hotkeys()
{
    // The application object may already be gone, and then there is no filter list to leave.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    if (!xcb_connection_has_error(connection_)) {
        for (const auto& [id, registration] : registrations_)
            ungrab(registration);
        x11::sync(connection_);
    }
    if (symbols_)
        xcb_key_symbols_free(symbols_);
}

// Finds which modifier bit Num Lock is bound to; the mask stays 0 when it is bound to none or a
// lookup fails.
void X11Hotkeys::readLockMask()
{
    numLockMask_ = 0;
    if (!symbols_)
        return;
    x11::Owned<xcb_keycode_t> numLock(xcb_key_symbols_get_keycode(symbols_, kXkNumLock));
    x11::Owned<xcb_get_modifier_mapping_reply_t> mapping(
        xcb_get_modifier_mapping_reply(connection_, xcb_get_modifier_mapping(connection_), nullptr));
    if (!numLock || !mapping)
        return;
    const xcb_keycode_t* keycodes = xcb_get_modifier_mapping_keycodes(mapping.get());
    const int perModifier = mapping->keycodes_per_modifier;
    // The mapping is eight rows of perModifier keycodes, and the row number is the modifier's bit.
    // With 4 per row, a match at entries 16 to 19 is row 4, so the mask is 0x10. Unused entries
    // are 0 and are skipped.
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int k = 0; k < perModifier; ++k) {
            const xcb_keycode_t keycode = keycodes[modifier * perModifier + k];
            for (const xcb_keycode_t* n = numLock.get(); keycode != 0 && *n != XCB_NO_SYMBOL; ++n) {
                if (*n == keycode)
                    numLockMask_ = uint16_t(1u << modifier);
            }
        }
    }
}

std::vector<uint16_t> X11Hotkeys::lockCombinations() const
{
    // A passive grab matches the modifier state exactly, so a key grabbed without these variants
    // would go dead while a lock is on. With a Num Lock mask of 0x10 the list is 0, 0x02, 0x10,
    // 0x12.
    std::vector<uint16_t> locks{0, XCB_MOD_MASK_LOCK};
    if (numLockMask_) {
        locks.push_back(numLockMask_);
        locks.push_back(uint16_t(numLockMask_ | XCB_MOD_MASK_LOCK));
    }
    return locks;
}

// Only issues the requests; callers follow with x11::sync() so that the server has handled them.
void X11Hotkeys::ungrab(const Registration& registration)
{
    for (xcb_keycode_t keycode : registration.keycodes) {
        for (uint16_t locks : lockCombinations())
            xcb_ungrab_key(connection_, keycode, root_, uint16_t(registration.modifiers | locks));
    }
}

// Does the same translation as registerHotkey() but grabs nothing, so true does not promise that
// registering will succeed.
bool X11Hotkeys::hasKey(int modifiers, int virtualKey) const
{
    uint16_t x = 0;
    const uint32_t keysym = x11::keysymOfVirtualKey(virtualKey);
    if (!symbols_ || keysym == 0 || !toXModifiers(modifiers, x))
        return false;
    x11::Owned<xcb_keycode_t> keycodes(xcb_key_symbols_get_keycode(symbols_, keysym));
    return keycodes && *keycodes.get() != XCB_NO_SYMBOL;
}

int X11Hotkeys::registerHotkey(WindowHandle owner, HotkeyReceiver* receiver, int modifiers, int virtualKey)
{
    Registration registration;
    registration.owner = owner;
    registration.receiver = receiver;
    const uint32_t keysym = x11::keysymOfVirtualKey(virtualKey);
    if (!receiver || !symbols_ || keysym == 0 || !toXModifiers(modifiers, registration.modifiers))
        return hotkey::kFailedId;
    x11::Owned<xcb_keycode_t> keycodes(xcb_key_symbols_get_keycode(symbols_, keysym));
    // One keysym can sit on several keys, and each is grabbed; repeated keycodes are dropped so
    // that none is grabbed twice.
    for (const xcb_keycode_t* k = keycodes.get(); k && *k != XCB_NO_SYMBOL; ++k) {
        if (std::find(registration.keycodes.begin(), registration.keycodes.end(), *k) == registration.keycodes.end())
            registration.keycodes.push_back(*k);
    }
    if (registration.keycodes.empty())
        return hotkey::kFailedId;

    // A grab of ours would silently replace our own earlier one.
    for (const auto& [id, other] : registrations_) {
        // The same key may serve several hot keys if the modifiers differ, such as Control+A
        // beside Control+Shift+A.
        if (other.modifiers != registration.modifiers)
            continue;
        for (xcb_keycode_t keycode : registration.keycodes) {
            if (std::find(other.keycodes.begin(), other.keycodes.end(), keycode) != other.keycodes.end())
                return hotkey::kFailedId;
        }
    }

    // All grabs are sent before the first reply is awaited, which saves a round trip per grab.
    // Every cookie is then checked, even after a failure, because xcb keeps a checked request's
    // error until it is collected.
    std::vector<xcb_void_cookie_t> cookies;
    for (xcb_keycode_t keycode : registration.keycodes) {
        for (uint16_t locks : lockCombinations()) {
            cookies.push_back(xcb_grab_key_checked(connection_, 0, root_, uint16_t(registration.modifiers | locks),
                                                   keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        }
    }
    bool held = true;
    for (xcb_void_cookie_t cookie : cookies) {
        // BadAccess: another client holds this combination.
        x11::Owned<xcb_generic_error_t> error(xcb_request_check(connection_, cookie));
        if (error)
            held = false;
    }
    if (!held) {
        // Nothing half-grabbed: the key is wholly absent. The round trip makes
        // sure the server has let go of every lock variant before we return,
        // so a client that grabs the key next cannot be refused by us.
        ungrab(registration);
        x11::sync(connection_);
        return hotkey::kFailedId;
    }
    // Ids only count up, so a notification still queued for a removed hot key cannot reach a newer
    // one.
    const int id = nextId_++;
    registrations_.emplace(id, std::move(registration));
    return id;
}

bool X11Hotkeys::unregisterHotkey(WindowHandle owner, int id)
{
    const auto it = registrations_.find(id);
    if (it == registrations_.end() || it->second.owner != owner)
        return false;
    ungrab(it->second);
    x11::sync(connection_);
    registrations_.erase(it);
    return true;
}

bool X11Hotkeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by SendEvent and is masked off to leave the plain type.
    switch (event->response_type & ~0x80) {
    case XCB_KEY_PRESS:
        return onKey(reinterpret_cast<const xcb_key_press_event_t*>(event), true);
    case XCB_KEY_RELEASE:
        return onKey(reinterpret_cast<const xcb_key_press_event_t*>(event), false);
    case XCB_MAPPING_NOTIFY: {
        auto* mapping =
            const_cast<xcb_mapping_notify_event_t*>(reinterpret_cast<const xcb_mapping_notify_event_t*>(event));
        // The refresh comes first because readLockMask() looks Num Lock up in this table.
        if (symbols_)
            xcb_refresh_keyboard_mapping(symbols_, mapping);
        readLockMask();
        return false; // Qt needs it too
    }
    default:
        return false;
    }
}

bool X11Hotkeys::onKey(const xcb_key_press_event_t* event, bool press)
{
    if (event->event != root_)
        return false; // an ordinary key event for one of Qt's windows
    const uint16_t locks = uint16_t(XCB_MOD_MASK_LOCK | numLockMask_);
    // Lock bits are removed to compare with the registered modifiers: Control with Num Lock on is
    // 0x14, which becomes 0x04.
    const uint16_t modifiers = uint16_t(event->state & kKeyModifierBits & ~locks);
    for (auto& [id, registration] : registrations_) {
        if (std::find(registration.keycodes.begin(), registration.keycodes.end(), event->detail)
            == registration.keycodes.end())
            continue;
        if (!press) {
            registration.down = false; // whatever modifiers are still held
            registration.releasedAt = event->time;
            continue;
        }
        if (registration.modifiers != modifiers)
            continue;
        // A release and press both stamped 5000 are auto-repeat; a press at 5030 is a new one. A
        // releasedAt of 0 means no release was seen yet.
        const bool repeat =
            registration.down || (registration.releasedAt != 0 && event->time == registration.releasedAt);
        // Set for repeats too, since the release half of a repeat pair has just cleared it.
        registration.down = true;
        if (repeat)
            continue;
        // Delivered from the event loop, not from inside Qt's X event
        // handling: the receiver may open modal windows.
        QMetaObject::invokeMethod(
            &delivery_,
            [this, id = id] {
                // Looked up again by id because the hot key may be unregistered before the queued
                // call runs. Destroying delivery_ discards pending calls, so `this` is still alive
                // here.
                const auto it = registrations_.find(id);
                if (it != registrations_.end())
                    it->second.receiver->notify(id, 0);
            },
            Qt::QueuedConnection);
    }
    return true;
}

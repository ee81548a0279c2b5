// Global hot keys: a key combination pressed anywhere on the desktop.
#pragma once

#include "platform/types.h"

#include <QObject>

#include <functional>

// The control that receives hot-key notifications (a hidden label of the main
// window). The service calls notify() once per press of a registered key.
class HotkeyReceiver {
public:
    virtual ~HotkeyReceiver() = default;
    virtual void notify(int hotkeyId, int extra) = 0;
};

namespace hotkey {
constexpr int kModNone = 0;
constexpr int kModAlt = 1;
constexpr int kModControl = 2;
constexpr int kModShift = 4;
constexpr int kModLogo = 8; // the Windows or Super key
// Virtual-key codes of the keys the program registers.
constexpr int kVkF1 = 112;
constexpr int kVkF2 = 113;
constexpr int kVkF5 = 116;
constexpr int kVkA = 65;
constexpr int kVkEscape = 27;
// What a failed registration returns; never an id that a press delivers.
constexpr int kFailedId = 0;
} // namespace hotkey

class HotkeyService {
public:
    virtual ~HotkeyService() = default;
    // Returns the id of the registration, or hotkey::kFailedId.
    virtual int registerHotkey(WindowHandle owner, HotkeyReceiver* receiver, int modifiers, int virtualKey) = 0;
    virtual bool unregisterHotkey(WindowHandle owner, int id) = 0;
    // Whether a key may be taken for a moment (a countdown's Esc) and given
    // back without the desktop asking the user or binding the others anew.
    virtual bool takesKeysForAMoment() const { return true; }
    // Whether this system has the key at all, so that a failed registration
    // of it means another program holds it. Asks nothing of other programs.
    virtual bool hasKey(int modifiers, int virtualKey) const
    {
        (void)modifiers;
        (void)virtualKey;
        return true;
    }
    // `changed` runs when the service learns later what it can bind (an
    // answer from the desktop that arrives after start-up): the keys are
    // then registered anew. Services that know at once never call it.
    virtual void onServiceChanged(std::function<void()> changed) { (void)changed; }
};

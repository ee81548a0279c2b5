// Hot keys where the window system offers none to this program: every
// registration fails, so the program runs with its buttons alone.
#pragma once

#include "platform/hotkeys.h"

class NoHotkeys : public HotkeyService {
public:
    int registerHotkey(WindowHandle, HotkeyReceiver*, int, int) override { return hotkey::kFailedId; }
    bool unregisterHotkey(WindowHandle, int) override { return false; }
    bool hasKey(int, int) const override { return false; }
};

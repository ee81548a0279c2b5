// The screen and hot-key services of a program without a native backend
// for its window system: the screen through Qt, no hot keys.
#pragma once

#include "platform/hotkeys.h"
#include "platform/screen.h"

#include <QString>
#include <memory>

struct FallbackServices {
    std::unique_ptr<ScreenService> screen;
    std::unique_ptr<HotkeyService> hotkeys;
};

// Logs once why the program runs on them (`reason`), and what that means.
FallbackServices makeFallbackServices(const QString& reason);

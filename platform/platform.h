// The set of platform services a handler may call.
#pragma once

#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/hotkeys.h"
#include "platform/screen.h"
#include "platform/shell.h"
#include "platform/tray.h"

#include <memory>

struct Platform {
    ScreenService* screen = nullptr;
    HotkeyService* hotkeys = nullptr;
    TrayService* tray = nullptr;
    FileService* files = nullptr;
    ClockService* clock = nullptr;
    ProfileService* profile = nullptr;
    DialogService* dialogs = nullptr;
    StyleService* styles = nullptr;
    ShellService* shell = nullptr;
};

// Owns the services of the OS the program runs on.
class NativePlatform {
public:
    virtual ~NativePlatform() = default;
    virtual Platform services() = 0;
};

std::unique_ptr<NativePlatform> makeNativePlatform();

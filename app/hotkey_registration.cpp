#include "app/hotkey_registration.h"

#include "core/app_context.h"
#include "recording/stop_reach.h"
#include "ui/main_window.h"

namespace {

WindowHandle owner(AppContext& app)
{
    return WindowHandle(app.main.winId());
}

} // namespace

void registerProgramHotkeys(AppContext& app)
{
    HotkeyService& hotkeys = *app.platform.hotkeys;
    RecorderState& state = app.state;
    for (int i = 0; i < 5; ++i)
        state.hotkeyIds[size_t(i)] =
            hotkeys.registerHotkey(owner(app), app.main.标签5, hotkey::kModNone, hotkey::kVkF1 + i);
    state.aboutHotkeyId = hotkeys.registerHotkey(owner(app), app.main.标签5, hotkey::kModAlt, hotkey::kVkA);
    state.pauseHotkeyId = hotkeys.registerHotkey(owner(app), app.main.标签5, hotkey::kModControl, hotkey::kVkF2);
    reconsiderStopReach(app);
}

void unregisterProgramHotkeys(AppContext& app)
{
    HotkeyService& hotkeys = *app.platform.hotkeys;
    for (std::int32_t& id : app.state.hotkeyIds) {
        hotkeys.unregisterHotkey(owner(app), id);
        id = hotkey::kFailedId; // given back: it stops nothing any more
    }
    hotkeys.unregisterHotkey(owner(app), app.state.aboutHotkeyId);
    app.state.aboutHotkeyId = hotkey::kFailedId;
    hotkeys.unregisterHotkey(owner(app), app.state.pauseHotkeyId);
    app.state.pauseHotkeyId = hotkey::kFailedId;
    reconsiderStopReach(app);
}

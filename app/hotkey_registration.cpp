/*
 * Binds the rows of the hot-key table to the system's hot-key service and releases them again. The
 * ids in the app state are the shared record: registering fills them, giving back reads and resets
 * them. Registering overwrites an id without releasing it, so giving back has to come first.
 */
#include "app/hotkey_registration.h"

#include "core/app_context.h"
#include "core/hotkey_table.h"
#include "core/platform_key.h"
#include "recording/stop_reach.h"
#include "ui/main_window.h"

namespace {

WindowHandle owner(AppContext& app)
{
    return WindowHandle(app.main.winId());
}

HotkeyOutcome registerRow(AppContext& app, std::size_t row)
{
    HotkeyService& hotkeys = *app.platform.hotkeys;
    std::int32_t& id = hotkeyRows()[row].id(app.state);
    // Set before the early returns, so a row without a usable key keeps no old id.
    id = hotkey::kFailedId;
    const QKeySequence& key = app.state.hotkeyKeys.key(row);
    if (key.isEmpty())
        return HotkeyOutcome::None;
    // Only the first combination of a sequence counts: of "Ctrl+K, Ctrl+C", Ctrl+K alone is
    // registered.
    const std::optional<PlatformKey> platformKey = platformKeyOf(key[0]);
    if (!platformKey || !hotkeys.hasKey(platformKey->modifiers, platformKey->virtualKey))
        return HotkeyOutcome::Unavailable;
    id = hotkeys.registerHotkey(owner(app), app.main.标签5, platformKey->modifiers, platformKey->virtualKey);
    return id == hotkey::kFailedId ? HotkeyOutcome::Taken : HotkeyOutcome::Held;
}

void giveBack(AppContext& app)
{
    HotkeyService& hotkeys = *app.platform.hotkeys;
    for (std::size_t row = 0; row < kHotkeyCount; ++row) {
        std::int32_t& id = hotkeyRows()[row].id(app.state);
        hotkeys.unregisterHotkey(owner(app), id);
        id = hotkey::kFailedId; // given back: it stops nothing any more
    }
}

} // namespace

void registerProgramHotkeys(AppContext& app)
{
    for (std::size_t row = 0; row < kHotkeyCount; ++row)
        app.state.hotkeyKeys.setOutcome(row, registerRow(app, row));
    // Comes after the loop, once every row's id is final.
    reconsiderStopReach(app);
}

void unregisterProgramHotkeys(AppContext& app)
{
    giveBack(app);
    app.state.hotkeyKeys.setGivenBack(false); // no key field brings them back now
    reconsiderStopReach(app);
}

void reapplyProgramHotkeys(AppContext& app)
{
    giveBack(app);
    registerProgramHotkeys(app);
}

void suspendProgramHotkeys(AppContext& app)
{
    // The outcomes stored per row stay as they were; only the ids are reset.
    giveBack(app);
}

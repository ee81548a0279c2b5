/*
 * Keeps the hot-key fields of the settings window in step with the registered keys. A capture
 * marks the keys as given back in the shared HotkeyKeys and then suspends them; its end, or a
 * newly bound key, goes through reapply, which clears that mark, registers again and refreshes the
 * fields. The mark keeps one capture from suspending or registering twice.
 */
#include "settings/hotkey_fields.h"

#include "core/app_context.h"
#include "core/core_texts.h"
#include "core/hotkey_keys.h"
#include "settings/settings_texts.h"
#include "ui/settings_window.h"

namespace {

QString noteOf(HotkeyOutcome outcome)
{
    switch (outcome) {
    case HotkeyOutcome::Taken:
        return settings_text::kKeyTaken;
    case HotkeyOutcome::Unavailable:
        return settings_text::kKeyUnavailable;
    case HotkeyOutcome::None:
    case HotkeyOutcome::Held:
        break;
    }
    return QString();
}

void reapply(AppContext& app)
{
    app.state.hotkeyKeys.setGivenBack(false);
    if (app.reapplyHotkeys)
        app.reapplyHotkeys();
    showHotkeys(app);
}

} // namespace

QStringList hotkeyCaptions()
{
    QStringList captions;
    for (const HotkeyRow& row : hotkeyRows())
        captions << *row.caption;
    return captions;
}

void showHotkeys(AppContext& app)
{
    SettingsWindow* w = app.settings;
    if (!w)
        return;
    const HotkeyKeys& keys = app.state.hotkeyKeys;
    // Stops at the shorter of table and field list, so a row without a field is skipped.
    for (std::size_t row = 0; row < kHotkeyCount && row < w->热键框.size(); ++row) {
        w->热键框[row]->showKey(keys.key(row));
        w->热键说明[row]->setText(noteOf(keys.outcome(row)));
    }
}

void onHotkeyCaptureStarted(AppContext& app)
{
    if (app.state.hotkeyKeys.givenBack() || !app.suspendHotkeys)
        return;
    app.state.hotkeyKeys.setGivenBack(true);
    app.suspendHotkeys();
}

void onHotkeyCaptureEnded(AppContext& app)
{
    if (app.state.hotkeyKeys.givenBack())
        reapply(app);
}

void onHotkeyChosen(AppContext& app, std::size_t row, const QKeySequence& key)
{
    if (row >= kHotkeyCount)
        return;
    HotkeyKeys& keys = app.state.hotkeyKeys;
    if (!key.isEmpty() && !isOneKeyCombination(key))
        return;
    if (key == keys.key(row)) {
        // Pressed again as it is: nothing changes, the field is done.
        if (app.settings && row < app.settings->热键框.size())
            app.settings->热键框[row]->clearFocus();
        onHotkeyCaptureEnded(app);
        return;
    }
    // kHotkeyCount, one past the last row, stands for no other command having the key.
    const std::size_t other = keys.rowWithKey(key, row);
    if (other != kHotkeyCount) {
        // The message box takes the keyboard: the keys are back meanwhile.
        onHotkeyCaptureEnded(app);
        app.platform.dialogs->messageBox(settings_text::kKeyInUse.arg(*hotkeyRows()[other].caption),
                                         core_text::kMessageTitle, msgbox::Buttons::Ok);
        // Nothing was stored, so this puts the row's bound key back into the field.
        showHotkeys(app);
        return;
    }
    keys.setKey(row, key);
    const bool capturing = keys.givenBack();
    if (app.settings && row < app.settings->热键框.size())
        app.settings->热键框[row]->clearFocus(); // ends the capture, which registers the keys
    // If clearFocus ended a running capture, reapply has already run and left givenBack false, so
    // this call is skipped. Without a capture, or with no field to clear, the new key is
    // registered here.
    if (!capturing || keys.givenBack())
        reapply(app);
}

#include "app/commands.h"

#include "app/app_texts.h"
#include "app/hotkey_registration.h"
#include "core/app_context.h"
#include "core/core_texts.h"
#include "core/hotkey_table.h"
#include "core/recording_hold.h"
#include "output/preview_save.h"
#include "recording/pause.h"
#include "recording/countdown_run.h"
#include "recording/recording_control.h"
#include "selection/area_selection.h"
#include "settings/settings_window_handlers.h"
#include "ui/main_window.h"
#include "ui/ui_texts.h"

#include <QStringList>
#include <iterator>

namespace {

constexpr int kCentredPlacement = 1;

} // namespace

void runCommand(AppContext& app, Command command)
{
    switch (command) {
    case Command::Start:
        if (!refuseWhileHeld(app)) {
            // A selection still in progress (the hot key works during one)
            // ends first, so that neither the overlay nor the pick outline
            // is recorded and the area is the one chosen before it.
            onSelectionCancel(app);
            startRecording(app);
        }
        break;
    case Command::Stop:
        stopRecording(app);
        break;
    case Command::Preview:
        if (!refuseWhileHeld(app))
            previewRecording(app);
        break;
    case Command::Save:
        if (!refuseWhileHeld(app))
            saveRecording(app);
        break;
    case Command::Settings:
        openSettings(app);
        break;
    case Command::About:
        showAbout(app);
        break;
    case Command::Pause:
        togglePause(app);
        break;
    }
}

bool runSaveTo(AppContext& app, const QString& filePath)
{
    return !refuseWhileHeld(app) && saveRecordingTo(app, filePath);
}

void dispatchHotkey(AppContext& app, int hotkeyId, int)
{
    // Each stored id is compared on its own: a failed registration's value is
    // never delivered, so it matches nothing.
    for (const HotkeyRow& row : hotkeyRows())
        if (hotkeyId == row.id(app.state))
            runCommand(app, row.command);
    if (isCountdownEsc(app, hotkeyId))
        cancelCountdown(app);
}

void onTrayEvent(AppContext& app, int kind)
{
    if (kind == tray::kRightClick)
        app.platform.tray->popupMenu(app.main.菜单);
    if (kind == tray::kLeftClick) {
        app.main.show();
        app.main.setPlacement(kCentredPlacement);
    }
}

QString aboutText()
{
    const QStringList lines(std::begin(app_text::kAboutLines), std::end(app_text::kAboutLines));
    return lines.join(QStringLiteral("\r\n"));
}

void showAbout(AppContext& app)
{
    app.platform.dialogs->messageBox(aboutText(), ui_text::kAboutItem, msgbox::Buttons::Ok);
}

void onMainWindowClosing(AppContext& app)
{
    if (refuseWhileHeld(app))
        return;
    // A countdown would begin its recording behind the question below.
    cancelCountdown(app);
    removePreviewFiles(app);
    unregisterProgramHotkeys(app);

    if (app.state.hasUnsavedRecording == 1) {
        const RecordingHold hold(app);
        const msgbox::Answer answer = app.platform.dialogs->messageBox(
            core_text::kSaveUnsavedQuestion, core_text::kMessageTitle, msgbox::Buttons::YesNoCancel);
        // Cancel: the program stays, the recording unsaved, its hot keys
        // back for the window that stays.
        if (answer == msgbox::Answer::Cancel) {
            registerProgramHotkeys(app);
            return;
        }
        if (answer == msgbox::Answer::Yes) {
            saveRecording(app);
            // A cancelled dialog or a failed write leaves the recording
            // unsaved: the program then stays with its status text, as after
            // Cancel, so that the user can still save it. The hot keys come
            // back for the window that stays.
            if (app.state.hasUnsavedRecording == 1) {
                registerProgramHotkeys(app);
                return;
            }
        }
    }
    app.endProgram();
}

/*
 * Links the hold count in the state to the status text on the main window: a hold's lifetime
 * raises and lowers the count, and a refused command swaps the text.
 */
#include "core/recording_hold.h"

#include "core/app_context.h"
#include "core/core_texts.h"
#include "ui/main_window_intents.h"

QString recordingHeldText()
{
    return core_text::kFinishFirst;
}

RecordingHold::RecordingHold(AppContext& app) : app_(app)
{
    app_.state.holds.add();
}

RecordingHold::~RecordingHold()
{
    // end() also lowers the count, so it has to run for each hold, whether or not a text comes
    // back.
    if (const auto back = app_.state.holds.end(app_.mainIntents.statusText(), recordingHeldText()))
        app_.mainIntents.setStatusText(*back);
}

bool recordingHeld(const RecorderState& state)
{
    return state.holds.any();
}

bool refuseWhileHeld(AppContext& app)
{
    // The shown text is handed over before it is overwritten below, or there would be nothing to
    // put back.
    if (!app.state.holds.refuse(app.mainIntents.statusText(), recordingHeldText()))
        return false;
    app.mainIntents.setStatusText(recordingHeldText());
    return true;
}

#include "core/recording_hold.h"

#include "core/app_context.h"
#include "core/core_texts.h"
#include "ui/main_window.h"

QString recordingHeldText()
{
    return core_text::kFinishFirst;
}

RecordingHold::RecordingHold(AppContext& app) : app_(app)
{
    ++app_.state.recordingHolds;
}

RecordingHold::~RecordingHold()
{
    RecorderState& state = app_.state;
    if (--state.recordingHolds > 0)
        return;
    if (state.statusRefusedWhileHeld == 1 && app_.main.statusText() == recordingHeldText())
        app_.main.setStatusText(state.statusBeforeRefusal);
    state.statusRefusedWhileHeld = 0;
    state.statusBeforeRefusal.clear();
}

bool recordingHeld(const RecorderState& state)
{
    return state.recordingHolds > 0;
}

bool refuseWhileHeld(AppContext& app)
{
    RecorderState& state = app.state;
    if (!recordingHeld(state))
        return false;
    const QString shown = app.main.statusText();
    if (shown != recordingHeldText()) {
        state.statusBeforeRefusal = shown;
        state.statusRefusedWhileHeld = 1;
    }
    app.main.setStatusText(recordingHeldText());
    return true;
}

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
    app_.state.holds.add();
}

RecordingHold::~RecordingHold()
{
    if (const auto back = app_.state.holds.end(app_.main.statusText(), recordingHeldText()))
        app_.main.setStatusText(*back);
}

bool recordingHeld(const RecorderState& state)
{
    return state.holds.any();
}

bool refuseWhileHeld(AppContext& app)
{
    if (!app.state.holds.refuse(app.main.statusText(), recordingHeldText()))
        return false;
    app.main.setStatusText(recordingHeldText());
    return true;
}

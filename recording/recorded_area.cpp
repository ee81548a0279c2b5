/*
 * Owns the one outline through app.areaOutline, where null means none is shown; showing clears an
 * earlier outline first, and refreshing relies on that null.
 */
#include "recording/recorded_area.h"

#include "core/app_context.h"
#include "recording/recording_texts.h"
#include "ui/area_outline.h"
#include "ui/main_window.h"

namespace {

QString elapsedText(int seconds)
{
    return recording_text::kOutlineSeconds.arg(seconds);
}

} // namespace

void showRecordedArea(AppContext& app)
{
    hideRecordedArea(app); // of a recording started afresh over this one
    if (app.mainIntents.areaModeIs(AreaMode::FullScreen) || !AreaOutline::placeable())
        return;
    const CaptureRect& r = app.state.captureRect;
    app.areaOutline = new AreaOutline(QRect(r.left, r.top, r.width(), r.height()), elapsedText(0), &app.main);
}

void refreshRecordedArea(AppContext& app, int seconds)
{
    if (app.areaOutline)
        app.areaOutline->setElapsed(elapsedText(seconds));
}

void hideRecordedArea(AppContext& app)
{
    // Deleting null does nothing, so this may be called with no outline; the pointer is then
    // cleared so that a later refresh or hide does not touch the deleted object.
    delete app.areaOutline;
    app.areaOutline = nullptr;
}

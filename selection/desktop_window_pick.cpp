#include "selection/desktop_window_pick.h"

#include "core/app_context.h"
#include "core/core_texts.h"
#include "selection/area_selection.h"
#include "selection/selection_cancel.h"
#include "selection/status_texts.h"
#include "ui/main_window_intents.h"

namespace {

// The desktop's answer. One that is no longer the selection's (called off,
// or a later press asks again) changes nothing.
void desktopAnswered(AppContext& app, quint64 wait, const CaptureRect& area, const QString& failure)
{
    SelectionBefore& before = app.selectionBefore;
    if (before.way != SelectionBefore::Way::DesktopPick || before.screenWait != wait)
        return;
    if (!failure.isEmpty() || area.width() <= 0 || area.height() <= 0) {
        onSelectionCancel(app);
        if (!failure.isEmpty()) {
            app.mainIntents.setStatusText(failure);
            app.platform.dialogs->messageBox(failure, core_text::kMessageTitle, msgbox::Buttons::Ok);
        }
        return;
    }
    app.state.captureRect = area;
    refreshThumbnail(app);
    endCancellableSelection(app);
    app.mainIntents.setStatusText(status::kWindowChosen);
}

} // namespace

bool pickWindowThroughDesktop(AppContext& app)
{
    SelectionBefore& before = app.selectionBefore;
    // Counted before the call: asking again ends an earlier wait, whose
    // answer (it may come during the call) then changes nothing.
    const quint64 wait = ++before.screenWait;
    AppContext* a = &app;
    // The answer to this call never comes from inside it.
    const bool asked = app.platform.screen->askDesktopForWindow(
        [a, wait](const CaptureRect& area, const QString& failure) { desktopAnswered(*a, wait, area, failure); });
    if (!asked)
        return false;
    beginCancellableSelection(app, SelectionBefore::Way::DesktopPick);
    // The picker's release that follows ends nothing, before or after the
    // answer.
    before.pickCalledOff = true;
    app.mainIntents.setStatusText(status::kChoosing);
    return true;
}

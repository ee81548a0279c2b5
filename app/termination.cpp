#include "app/termination.h"

#include "app/app_texts.h"
#include "app/hotkey_registration.h"
#include "core/app_context.h"
#include "output/preview_save.h"
#include "recording/countdown_run.h"
#include "recording/recording_control.h"

#include <QCoreApplication>
#include <QEvent>
#include <cstdio>

void onTerminationRequested(AppContext& app)
{
    if (app.terminationRequested)
        return;
    app.terminationRequested = true;
    // No recording begins any more, and none goes on: it ends where it is,
    // as a stop ends it.
    cancelCountdown(app);
    if (recordingRuns(app))
        stopRecording(app);
    app.endProgram();
}

void finishTermination(AppContext& app)
{
    // The windows that the handlers destroyed on their way out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    removePreviewFiles(app);
    unregisterProgramHotkeys(app);
    if (app.state.hasUnsavedRecording == 1)
        std::fputs(unsavedAtTerminationNote(), stderr);
}

const char* unsavedAtTerminationNote()
{
    return app_text::kUnsavedAtTermination;
}

#include "selection/given_area.h"

#include "core/app_context.h"
#include "selection/area_selection.h"
#include "selection/status_texts.h"
#include "ui/main_window_intents.h"

void chooseFullScreen(AppContext& app)
{
    // The click checks the button before its handler runs.
    app.mainIntents.setAreaMode(AreaMode::FullScreen);
    onFullScreenClicked(app);
}

void chooseRegion(AppContext& app, const CaptureRect& rect)
{
    app.mainIntents.setAreaMode(AreaMode::Region);
    app.platform.screen->showMonitor();
    app.state.captureRect = rect;
    refreshThumbnail(app);
    // Said at once: no overlay is left for the watcher to see go.
    app.state.regionStatusPending = 0;
    app.mainIntents.setStatusText(status::kRegionChosen);
}

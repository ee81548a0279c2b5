#include "selection/mode_watcher.h"

#include "core/app_context.h"
#include "selection/status_texts.h"
#include "ui/main_window_intents.h"

#include <array>

void runModeWatcher(AppContext& app)
{
    MainWindowIntents& main = app.mainIntents;
    RecorderState& state = app.state;
    const bool regionMode = main.areaModeIs(AreaMode::Region);

    // The end of a region selection: its release leaves the status alone.
    // A selection still waiting for the screen's picture has not ended.
    const bool regionRuns = app.selectionBefore.way == SelectionBefore::Way::Region;
    if (!app.overlay && !regionRuns && regionMode && state.regionStatusPending == 1) {
        main.setStatusText(status::kRegionChosen);
        state.regionStatusPending = 0;
    }

    // Following the mouse only makes sense for a region; its tick stays.
    main.setFollowMouseOffered(regionMode);

    // A mode text in the status line offers Start. Never taken away here.
    const QString text = main.statusText();
    const std::array<const QString*, 3> modeTexts = {&status::kFullScreenChosen, &status::kWindowChosen,
                                                     &status::kRegionChosen};
    for (const QString* modeText : modeTexts) {
        if (text == *modeText) {
            main.offerStart();
            break;
        }
    }

    // The end of a preview, however the window was closed.
    if (!app.preview && state.previewShowing == 1) {
        state.previewShowing = 0;
        main.setStatusText(status::kPreviewEnded);
    }
}

// The overlay's set-up, the full-screen way and the thumbnail.
#include "selection/area_selection.h"

#include "core/app_context.h"
#include "platform/qt/screen_mapping.h"
#include "selection/overlay_loading.h"
#include "selection/selection_values.h"
#include "selection/status_texts.h"
#include "ui/main_window_intents.h"
#include "ui/selection_overlay.h"

namespace {

// Full-screen branch of the set-up: the overlay is made invisible before the
// snapshot, then destroyed again.
void takeFullScreen(AppContext& app, SelectionOverlay& overlay)
{
    ScreenService& screen = *app.platform.screen;
    screen.showMonitor();
    screen.setWindowAlpha(overlayWindow(overlay), selection::kAlphaHidden);
    // The primary monitor, at its physical size and place.
    app.state.captureRect = screen.primaryRect();
    refreshThumbnail(app);
    destroySelectionOverlay(app);
}

} // namespace

void onOverlayCreated(AppContext& app)
{
    if (!app.overlay)
        return;
    SelectionOverlay& overlay = *app.overlay;
    ScreenService& screen = *app.platform.screen;
    MainWindowIntents& main = app.mainIntents;

    // Over every monitor, one desktop pixel to one screen pixel.
    const CaptureRect desktop = screen.desktopRect();
    screenmap::placeOnPixels(&overlay, QRect(desktop.left, desktop.top, desktop.width(), desktop.height()));
    overlay.画板1->move(0, 0);
    overlay.画板1->setSurfaceSize(overlay.width(), overlay.height());
    screen.setWindowAlpha(overlayWindow(overlay), selection::kAlphaTranslucent);

    if (main.areaModeIs(AreaMode::FullScreen)) {
        takeFullScreen(app, overlay);
    } else if (main.areaModeIs(AreaMode::Window)) {
        overlay.时钟_窗口选区->setIntervalMs(selection::kPollIntervalMs);
        screen.setWindowAlpha(overlayWindow(overlay), selection::kAlphaAllButInvisible);
    }
    // Region mode: the overlay stays translucent over the whole screen.

    app.state.dragging = 0;
}

void onFullScreenClicked(AppContext& app)
{
    openSelectionOverlay(app);
    app.mainIntents.bringToFront();
    app.mainIntents.setStatusText(status::kFullScreenChosen);
}

void refreshThumbnail(AppContext& app)
{
    RecorderState& state = app.state;
    state.thumbnailRect = state.captureRect;
    // Assigning releases the previous snapshot.
    state.thumbnailPicture = app.platform.screen->snapshotRect(state.thumbnailRect, selection::kSnapshotOption);
    app.mainIntents.showThumbnail(state.thumbnailPicture);
}

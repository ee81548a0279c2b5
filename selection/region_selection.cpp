// The region: the region button opens the translucent overlay (once the
// screen has a picture to show under it), a drag on its board draws the
// rubber band and the release takes the rectangle.
#include "selection/area_selection.h"

#include "core/app_context.h"
#include "core/core_texts.h"
#include "platform/qt/screen_mapping.h"
#include "selection/overlay_loading.h"
#include "selection/selection_cancel.h"
#include "selection/selection_values.h"
#include "selection/status_texts.h"
#include "ui/main_window_intents.h"
#include "ui/selection_overlay.h"

#include <cmath>
#include <cstdlib>

namespace {

void openRegionOverlay(AppContext& app)
{
    openSelectionOverlay(app);
    // Esc reaches the overlay, which has no other way to get the keys.
    if (app.overlay)
        holdSelectionKeys(app, overlayWindow(*app.overlay));
}

// The screen's answer to the wait for its picture. A wait that is no longer
// the region selection's (called off, or a later click waits) opens nothing.
void screenPictureReady(AppContext& app, quint64 wait, const QString& failure)
{
    SelectionBefore& before = app.selectionBefore;
    if (before.way != SelectionBefore::Way::Region || before.screenWait != wait)
        return;
    if (failure.isEmpty()) {
        openRegionOverlay(app);
        return;
    }
    // No picture to drag on: the selection is called off, with the reason.
    onSelectionCancel(app);
    app.mainIntents.setStatusText(failure);
    app.platform.dialogs->messageBox(failure, core_text::kMessageTitle, msgbox::Buttons::Ok);
}

} // namespace

void onRegionButtonClicked(AppContext& app)
{
    if (app.mainIntents.areaModeIs(AreaMode::Region)) {
        beginCancellableSelection(app, SelectionBefore::Way::Region);
        app.mainIntents.setStatusText(status::kChoosing);
        // Counted first: the waits this click ends change nothing.
        const quint64 wait = ++app.selectionBefore.screenWait;
        app.platform.screen->showMonitor();
        AppContext* a = &app;
        app.platform.screen->awaitScreenPicture(
            [a, wait](const QString& failure) { screenPictureReady(*a, wait, failure); });
    } else {
        app.platform.dialogs->messageBox(status::kNoModeChosen, core_text::kMessageTitle, msgbox::Buttons::Ok);
    }
    // Set in both cases: the watcher reports region mode once the overlay is
    // gone and region mode is checked.
    app.state.regionStatusPending = 1;
}

namespace {

// The desktop pixel under a point of the overlay's board.
QPoint boardPixel(AppContext& app, int x, int y)
{
    return screenmap::pixelOf(app.overlay->画板1, QPointF(x, y));
}

// The size the release at `pixel` would give, next to the pointer at (x, y)
// on the board: below and right of it, or above and left where the board
// ends. Kept as the board's accessible description.
void drawSizeReadout(SelectionOverlay& overlay, const CaptureRect& press, QPoint pixel, int x, int y)
{
    DrawingSurface& board = *overlay.画板1;
    const QString readout =
        QStringLiteral("%1 × %2").arg(std::abs(pixel.x() - press.left)).arg(std::abs(pixel.y() - press.top));
    constexpr int kGap = 12;
    board.textColour = selection::kRubberBandColour;
    board.fontBold = true;
    const QSize box = board.textSize(readout);
    const int textX = x + kGap + box.width() <= board.surfaceWidth() ? x + kGap : x - kGap - box.width();
    const int textY = y + kGap + box.height() <= board.surfaceHeight() ? y + kGap : y - kGap - box.height();
    board.writeText(textX, textY, readout);
    board.setAccessibleDescription(readout);
    overlay.sizeReadoutBox = QRect(QPoint(textX, textY), box);
}

} // namespace

void onRegionPress(AppContext& app, int x, int y)
{
    if (!app.overlay)
        return;
    const QPoint pixel = boardPixel(app, x, y);
    app.state.dragging = 1;
    app.state.captureRect.left = pixel.x();
    app.state.captureRect.top = pixel.y();
}

void onRegionMove(AppContext& app, int x, int y)
{
    if (app.state.dragging != 1 || !app.overlay)
        return;
    DrawingSurface& board = *app.overlay->画板1;
    // The press point is kept in desktop pixels; the band is drawn on the board.
    const QPointF press = screenmap::localOf(&board, QPoint(app.state.captureRect.left, app.state.captureRect.top));
    const int left = int(std::lround(press.x()));
    const int top = int(std::lround(press.y()));
    board.clear();
    board.penColour = selection::kRubberBandColour;
    board.drawLine(left, top, x, top);
    board.drawLine(left, top, left, y);
    board.drawLine(left, y, x, y);
    board.drawLine(x, top, x, y);
    drawSizeReadout(*app.overlay, app.state.captureRect, boardPixel(app, x, y), x, y);
}

void onRegionRelease(AppContext& app, int x, int y)
{
    if (!app.overlay)
        return;
    const QPoint pixel = boardPixel(app, x, y);
    x = pixel.x();
    y = pixel.y();
    // The press point is still in left and top. A release left of or in the
    // press column (above or in the press row) swaps the two edges.
    CaptureRect& rect = app.state.captureRect;
    if (x > rect.left) {
        rect.right = x;
    } else {
        rect.right = rect.left;
        rect.left = x;
    }
    if (y > rect.top) {
        rect.bottom = y;
    } else {
        rect.bottom = rect.top;
        rect.top = y;
    }
    app.platform.screen->setWindowAlpha(overlayWindow(*app.overlay), selection::kAlphaAllButInvisible);
    refreshThumbnail(app);
    // The watcher writes the status text once it finds the overlay gone.
    destroySelectionOverlay(app);
    endCancellableSelection(app);
}

// The window pick: the reticle is dragged from its box onto a window; while
// it is held, the poll reads the window under the pointer and the overlay
// follows it, all but invisible.
#include "selection/area_selection.h"

#include "core/app_context.h"
#include "platform/qt/screen_mapping.h"
#include "selection/desktop_window_pick.h"
#include "selection/overlay_loading.h"
#include "selection/selection_cancel.h"
#include "selection/selection_values.h"
#include "selection/status_texts.h"
#include "ui/main_window.h"
#include "ui/pick_outline.h"
#include "ui/program_assets.h"
#include "ui/selection_overlay.h"

#include <QCoreApplication>

void onPickerPress(AppContext& app)
{
    if (pickWindowThroughDesktop(app))
        return;
    MainWindow& main = app.main;
    PictureBox& picker = *main.图片框_选择位置;
    beginCancellableSelection(app, SelectionBefore::Way::Pick);

    // The reticle leaves its box and becomes the pointer.
    picker.setPointerFromBytes(assets::reticleCursor());
    picker.setPictureBytes({});
    // Let the box repaint empty. Input stays queued: a release already
    // waiting must end the pick after it has begun, not inside its start.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The picker gets a native window of its own here (the first time), so
    // that the mouse can be captured for the picker itself.
    app.platform.screen->captureMouse(WindowHandle(picker.winId()));
    openSelectionOverlay(app);
    main.activateWindow();
    // The mouse is captured; Esc must still reach us.
    holdSelectionKeys(app, WindowHandle(picker.winId()));
    // Shown around the hovered window from the first poll on.
    if (!app.pickOutline)
        app.pickOutline = new PickOutline(&main);
    main.时钟_窗口模式->setIntervalMs(selection::kPollIntervalMs);
    main.setStatusText(status::kChoosing);
}

void onWindowPoll(AppContext& app)
{
    // The follow timer that the previous poll started is due together with
    // this poll, and would always come just after it, when this poll may
    // already have stopped it: the overlay would never follow and the
    // thumbnail never show the picked window. When both are due, the follow
    // goes first.
    if (app.overlay && app.overlay->followOwed)
        onOverlayFollow(app);

    RecorderState& state = app.state;
    ScreenService& screen = *app.platform.screen;
    state.hoveredWindow = screen.windowUnderMouse();
    // The whole window, frame included, exactly as the platform reports it.
    screen.getWindowRect(state.hoveredWindow, state.captureRect);
    // What a release now would take, outlined on the screen.
    const CaptureRect& rect = state.captureRect;
    if (app.pickOutline && rect.width() > 0 && rect.height() > 0)
        app.pickOutline->surround(QRect(rect.left, rect.top, rect.width(), rect.height()));
    // The overlay follows only while the hovered window changes. Without an
    // overlay (the full-screen set-up destroyed it) there is nothing to move.
    if (app.overlay) {
        const bool changed = state.hoveredWindow != state.lastHoveredWindow;
        app.overlay->时钟_窗口选区->setIntervalMs(changed ? selection::kPollIntervalMs : 0);
        app.overlay->followOwed = changed;
    }
    state.lastHoveredWindow = state.hoveredWindow;
}

void onOverlayFollow(AppContext& app)
{
    if (!app.overlay)
        return;
    SelectionOverlay& overlay = *app.overlay;
    overlay.followOwed = false;
    const CaptureRect& rect = app.state.captureRect;
    screenmap::placeOnPixels(&overlay, QRect(rect.left, rect.top, rect.width(), rect.height()));
    overlay.画板1->move(0, 0);
    overlay.画板1->setSurfaceSize(overlay.width(), overlay.height());
    refreshThumbnail(app);
}

void onPickerRelease(AppContext& app)
{
    // The release of a pick that Esc called off while the button was held,
    // or of a press that asked the desktop for the window.
    if (app.selectionBefore.pickCalledOff) {
        app.selectionBefore.pickCalledOff = false;
        return;
    }
    MainWindow& main = app.main;
    PictureBox& picker = *main.图片框_选择位置;

    main.时钟_窗口模式->setIntervalMs(0);
    if (app.overlay)
        app.overlay->时钟_窗口选区->setIntervalMs(0);
    app.platform.screen->releaseMouse();
    // The keys go back and the outline goes.
    endCancellableSelection(app);
    picker.setPictureBytes(assets::reticleCursor());
    picker.setNumberedPointer(selection::kPickerPointerAfterPick);
    destroySelectionOverlay(app);
    // captureRect and the thumbnail stay as the last poll and follow left them.
    main.setStatusText(status::kWindowChosen);
}

// Choosing the capture area: the whole screen, one window picked with the
// reticle, or a region dragged on the selection overlay. Every way ends with
// the area in captureRect, its snapshot in the main window's thumbnail and a
// status text naming the mode.
#pragma once

struct AppContext;

// The overlay's created handler: covers the screen, then acts on the first
// checked radio button of the main window.
void onOverlayCreated(AppContext& app);

// Full screen: the radio button was clicked.
void onFullScreenClicked(AppContext& app);

// Region: the region button, then press, move and release on the overlay.
void onRegionButtonClicked(AppContext& app);
void onRegionPress(AppContext& app, int x, int y);
void onRegionMove(AppContext& app, int x, int y);
void onRegionRelease(AppContext& app, int x, int y);

// One window: press on the picker, the polls while it is held, release.
void onPickerPress(AppContext& app);
void onWindowPoll(AppContext& app);
void onOverlayFollow(AppContext& app);
void onPickerRelease(AppContext& app);

// Esc during a region or a pick, or a right click on the overlay's board:
// ends the selection in progress as if it had not begun (see
// selection/selection_cancel.h). Does nothing when none runs.
void onSelectionCancel(AppContext& app);

// Snapshot of the capture area into the main window's thumbnail.
void refreshThumbnail(AppContext& app);

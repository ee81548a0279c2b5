// Choosing the capture area: the whole screen, one window picked with the
// reticle, or a region dragged on the selection overlay.
#pragma once

struct AppContext;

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

// Snapshot of the capture area into the main window's thumbnail.
void refreshThumbnail(AppContext& app);

#include "selection/area_selection.h"

#include "app/app_context.h"

void onFullScreenClicked(AppContext&) {}
void onRegionButtonClicked(AppContext&) {}
void onRegionPress(AppContext&, int, int) {}
void onRegionMove(AppContext&, int, int) {}
void onRegionRelease(AppContext&, int, int) {}
void onPickerPress(AppContext&) {}
void onWindowPoll(AppContext&) {}
void onOverlayFollow(AppContext&) {}
void onPickerRelease(AppContext&) {}
void refreshThumbnail(AppContext&) {}

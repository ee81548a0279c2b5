// The capture area given as a value (by the command line) instead of chosen
// on the screen: the main window then shows it as if it had been chosen there.
#pragma once

#include "platform/types.h"

struct AppContext;

// The whole screen, as the full-screen radio button's click takes it.
void chooseFullScreen(AppContext& app);
// A rectangle of desktop pixels, already checked to lie on the desktop, as
// a region dragged on the overlay ends.
void chooseRegion(AppContext& app, const CaptureRect& rect);

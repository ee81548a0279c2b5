// The ways of choosing an area that the screen cannot offer (a Wayland
// desktop lets no client pick another program's window or draw over the
// screen) are disabled, their tool tips saying why; a choice that was
// checked goes to full screen.
#pragma once

struct AppContext;

void applyScreenLimits(AppContext& app);

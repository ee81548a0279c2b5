// The advanced settings window's behaviour.
#pragma once

struct AppContext;

// Loads the settings window as a modal window with no parent and returns
// when it has been closed. Does nothing while one is already open.
void openSettings(AppContext& app);

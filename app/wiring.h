// Connects every control of the main window to its handler.
#pragma once

struct AppContext;

void bindMainWindow(AppContext& app);

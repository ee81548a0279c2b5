// What the main window does when it is created.
#pragma once

struct AppContext;

void onMainWindowCreated(AppContext& app);

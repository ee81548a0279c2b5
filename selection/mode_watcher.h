// The 100 ms watcher that keeps the status line and the Start command in step
// with the selection.
#pragma once

struct AppContext;

void runModeWatcher(AppContext& app);

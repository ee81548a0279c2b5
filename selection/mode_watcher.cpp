#include "selection/mode_watcher.h"

#include "app/app_context.h"

void runModeWatcher(AppContext&) {}

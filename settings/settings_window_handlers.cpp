#include "settings/settings_window_handlers.h"

#include "app/app_context.h"

void openSettings(AppContext&) {}

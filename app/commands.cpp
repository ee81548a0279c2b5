#include "app/commands.h"

#include "app/app_context.h"

void dispatchHotkey(AppContext&, int, int) {}
void onTrayEvent(AppContext&, int) {}
void showAbout(AppContext&) {}
QString aboutText() { return {}; }
void onMainWindowClosing(AppContext& app)
{
    if (app.endProgram)
        app.endProgram();
}

/*
 * Binds one window as both main and mainIntents; state must outlive the context.
 */
#include "core/app_context.h"

#include "ui/main_window.h"

AppContext::AppContext(RecorderState& recorderState, Platform services, MainWindow& mainWindow)
    : state(recorderState), platform(services), main(mainWindow), mainIntents(mainWindow)
{
}

#include "recording/recording_control.h"

#include "app/app_context.h"

void startRecording(AppContext&) {}
void stopRecording(AppContext&) {}

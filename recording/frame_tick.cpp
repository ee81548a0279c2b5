#include "recording/frame_tick.h"

#include "app/app_context.h"

void onRecordingTick(AppContext&) {}

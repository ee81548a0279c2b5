// The recording timer's tick: the screen's newest picture, change test, frame assembly.
#pragma once

struct AppContext;

void onRecordingTick(AppContext& app);

// The recording timer's tick: snapshot, change test, frame assembly.
#pragma once

struct AppContext;

void onRecordingTick(AppContext& app);

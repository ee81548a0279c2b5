// Starting and stopping a recording.
#pragma once

struct AppContext;

void startRecording(AppContext& app);
void stopRecording(AppContext& app);

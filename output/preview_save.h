// Playing the recording in the preview window and saving it to a file.
#pragma once

struct AppContext;

void previewRecording(AppContext& app);
void saveRecording(AppContext& app);

#include "output/preview_save.h"

#include "app/app_context.h"

void previewRecording(AppContext&) {}
void saveRecording(AppContext&) {}

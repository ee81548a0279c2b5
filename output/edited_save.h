// Saving the recording with a review's edits (trim, cuts, crop, scale,
// quality, a size limit) to a named file: the recording is written to a
// temporary file as a save writes it, then re-encoded into the file on a
// worker thread while the program goes on.
#pragma once

#include "platform/qt/gif_edit_job.h"

#include <QString>

#include <functional>

struct AppContext;

// Called once on the GUI thread when the save ends: whether the file was
// written, and the reason it was not.
using EditedSaveDone = std::function<void(bool written, const QString& reason)>;

// Starts the save; the recording is held (start, preview, save and closing
// refused) until `done` is called. The status text says "正在保存..." while
// it runs, then what a save says ("保存成功!", "保存失败!" with the reason as
// its tool tip). A failed or cancelled edit leaves the file as it was and the
// recording unsaved.
void saveRecordingEdited(AppContext& app, const QString& filePath, const gif::GifEdit& edit, EditedSaveDone done);

// Calls off a save with edits still running and waits for its worker, which
// writes nothing; the save ends as a cancelled one (its temporary file goes,
// `done` is told). For the program's end, while the context still exists.
void cancelEditedSave();

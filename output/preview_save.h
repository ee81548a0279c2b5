// Playing the recording in the preview window and saving it to a file.
#pragma once

#include <QString>

struct AppContext;

// Writes the animation to the temporary file and plays it in the preview
// window; returns when that window has been closed. When the temporary file
// cannot be written, reports "预览失败!" and opens no window.
void previewRecording(AppContext& app);
// Asks for a file name and writes the animation there, reporting the outcome
// in the status text. A cancelled dialog or a written file counts as the
// save attempt (the recording is then no longer "unsaved"); a failed write
// keeps the recording unsaved so that the prompts still protect it.
void saveRecording(AppContext& app);
// The same save to `filePath`, asking nothing (the command line names the
// file): the same status texts, and the same rule for the unsaved mark.
// True when the file was written.
bool saveRecordingTo(AppContext& app, const QString& filePath);

// The preview's temporary folder and file: kovripTemp under the program
// directory, or the private folder that stands in for it while kovripTemp is
// not a folder of ours.
QString previewFolderPath(AppContext& app);
QString previewFilePath(AppContext& app);
// Deletes the preview's temporary folder with its file, never following a
// link and never touching a kovripTemp that is not a folder of ours.
void removePreviewFolder(AppContext& app);

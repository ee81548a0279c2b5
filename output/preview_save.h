// Playing the recording in the preview window and saving it to a file.
#pragma once

#include <QString>
#include <optional>

struct AppContext;

// Writes the animation to the temporary file and plays it in the preview
// window, with the review of the recording beneath the picture (during a
// recording: of what has been recorded so far); returns when that window
// has been closed. When the temporary file
// cannot be written, reports "预览失败!" and opens no window. With a review
// of the same recording open, that one comes to the front instead.
void previewRecording(AppContext& app);
// Asks for a file name and writes the animation there, reporting the outcome
// in the status text. Only a written file makes the recording no longer
// "unsaved"; a cancelled dialog or a failed write keeps it unsaved, so that
// the prompts still protect it. A file saved onto the preview's temporary
// file is the user's from then on. It writes the whole recording: the
// review's edits are applied by the review's own save only, which reads the
// file the review plays.
void saveRecording(AppContext& app);
// The same save to `filePath`, asking nothing (the command line names the
// file): the same status texts, and the same rule for the unsaved mark.
// True when the file was written.
bool saveRecordingTo(AppContext& app, const QString& filePath);

// The save dialog as saveRecording opens it (the proposed name, the start
// folder): the path chosen, or none, the status text then saying why.
std::optional<QString> askSavePath(AppContext& app);
// A file of the recording written at `filePath`: the status texts, the last
// save's folder and file, and the unsaved mark, as saveRecording sets them.
void recordSaved(AppContext& app, const QString& filePath);
// No frame to save: says so in the status text and leaves nothing unsaved.
// Every save asks this first; true when it refused.
bool refuseEmptySave(AppContext& app);

// Where the save dialog opens: the folder of the last save while it is still
// there, else the user's pictures, never the folder the program was started
// from.
QString saveStartFolder(AppContext& app);

// The preview's temporary folder and file: kovripTemp under the program
// directory, or the private folder that stands in for it while kovripTemp is
// not a folder of ours.
QString previewFolderPath(AppContext& app);
QString previewFilePath(AppContext& app);
// Deletes what the preview made: its temporary file, then its folder if
// nothing else is in it. A file the user saved there stays, and with it the
// folder. Never follows a link and never touches a kovripTemp that is not a
// folder of ours.
void removePreviewFiles(AppContext& app);

// Keeping the recording when the connection to the desktop breaks (the
// compositor or the X server went away): the program ends right after, with
// no event loop and no one to ask, so the recording is written where the
// save dialog would have opened, and the next start says where.
#pragma once

#include <QString>
#include <optional>

struct AppContext;

// Writes the recording that runs or is unsaved, on the calling thread: the
// frame on the screen with its time so far, every frame encoded, then the
// file as a save writes it, and the note for the next start. Tells the
// terminal where it went (or why it failed). Nothing without an unsaved
// recording with frames. The path written, if any.
std::optional<QString> rescueRecording(AppContext& app);

// At start: when the last run kept a recording so, says where in a message
// box and the status text, once (the note goes first).
void tellRescuedRecording(AppContext& app);

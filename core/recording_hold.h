// While a save or a preview is writing the recording, or a question about the
// unsaved recording is open, the recording is held: the commands that would
// replace or re-write it (start, preview, save, closing) are refused, so the
// file written is always the recording that was asked for.
#pragma once

#include <QString>

struct AppContext;
struct RecorderState;

// What the status text says when a command is refused.
QString recordingHeldText();

// Holds the recording for its lifetime; holds nest. When the last one ends
// and the status text still shows a refusal, the text it replaced comes back
// (so a mode text the watcher reads is not lost).
class RecordingHold {
public:
    explicit RecordingHold(AppContext& app);
    ~RecordingHold();
    RecordingHold(const RecordingHold&) = delete;
    RecordingHold& operator=(const RecordingHold&) = delete;

private:
    AppContext& app_;
};

bool recordingHeld(const RecorderState& state);

// When the recording is held: shows the refusal in the status text and
// returns true. Otherwise returns false and changes nothing.
bool refuseWhileHeld(AppContext& app);

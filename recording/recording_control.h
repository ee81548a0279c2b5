// Starting and stopping a recording.
#pragma once

#include <QString>

struct AppContext;
class MainWindowIntents;

// The content of the frame-interval box as whole milliseconds; an empty or
// non-numeric text gives 0.
int frameIntervalMs(const MainWindowIntents& main);

// Checks that a recording can start (asking about an unsaved one first),
// then begins it, or its countdown when one is set. Nothing while a countdown
// runs.
void startRecording(AppContext& app);
// The recording itself, once the checks (and the countdown) are done.
void beginRecording(AppContext& app, int intervalMs);
// Ends the recording; during a countdown, calls the countdown off instead.
void stopRecording(AppContext& app);
// Whether a recording runs: its timer ticks from the start to the stop.
bool recordingRuns(const AppContext& app);

// Stops a recording whose encoder refused a frame or failed; what it encoded
// before stays in it, to be previewed and saved. The status text says so.
void stopRecordingAfterEncoderFailure(AppContext& app);
QString encoderFailureText();

// Stops a recording whose screen gives no picture any more (the desktop
// ended the screen's stream); what it recorded stays in it, to be previewed
// and saved. The status text says so, with `reason` (the system's words) as
// its tool tip.
void stopRecordingAfterSourceEnded(AppContext& app, const QString& reason);
QString sourceEndedText();

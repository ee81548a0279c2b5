// Ending the program at the system's request (a logout, `kill`, Ctrl+C in a
// terminal): the closing sequence without its questions, since no one may be
// there to answer them.
#pragma once

struct AppContext;

// Stops a running recording and ends the event loop. Open windows, dialogs
// and questions return as if cancelled; the handlers that opened them run to
// their end first.
void onTerminationRequested(AppContext& app);

// Once the event loop has returned after such a request: removes the preview
// files and gives the hot keys back. An unsaved recording cannot be asked
// about, so nothing is written; the terminal, if any, is told that it was
// not saved.
void finishTermination(AppContext& app);

// What the terminal is told about an unsaved recording.
const char* unsavedAtTerminationNote();

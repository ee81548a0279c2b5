// The command line's side of a command: sends it to the program running on
// this display (starting one first for a start or a toggle when none runs)
// and waits, up to a deadline, for the answer.
#pragma once

#include "app/control_request.h"

#include <QString>

struct ControlClientOutcome {
    int exitCode = 0; // 0 done, 1 refused or not reached
    QString output;   // for standard output
    QString error;    // for standard error
};

// `program` is the name the command line was called by, for its messages.
// Needs an application object (not a GUI one).
ControlClientOutcome sendControlRequest(const QString& program, const ControlRequest& request);

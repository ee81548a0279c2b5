// The program's command line: --help, --version, and the commands that
// drive the running program (--start, --stop, --toggle, --pause, --save,
// --preview).
#pragma once

#include "app/control_request.h"

#include <QString>
#include <QStringList>
#include <optional>

struct CommandLineOutcome {
    // True: run the program. False: end at once with `exitCode`, after
    // writing `output` to standard output and `error` to standard error, or,
    // when `request` is set, send it to the running program instead.
    bool run = true;
    int exitCode = 0;
    QString output;
    QString error;
    std::optional<ControlRequest> request;
};

// Reads the arguments (the program's name first); a file to save to is made
// absolute against the current folder. Needs no display, so it is called
// before the application object exists.
CommandLineOutcome readCommandLine(const QStringList& arguments);

// "full" or "X,Y,W,H" (integers, W and H above 0) as the area of a start;
// nullopt for anything else. An engaged result holding nullopt is the whole
// screen.
std::optional<std::optional<CaptureRect>> parseArea(const QString& text);

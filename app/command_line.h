// The program's command line: --help, --version, and nothing else.
#pragma once

#include <QString>
#include <QStringList>

struct CommandLineOutcome {
    // False: end at once with `exitCode`, after writing `output` to
    // standard output and `error` to standard error.
    bool run = true;
    int exitCode = 0;
    QString output;
    QString error;
};

// Reads the arguments (the program's name first). Needs no display, so it
// is called before the application object exists.
CommandLineOutcome readCommandLine(const QStringList& arguments);

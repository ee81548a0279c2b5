// The name a recording's file gets unless the user gives another: the
// rescue writes it, the save dialog proposes it.
#pragma once

#include <QDateTime>
#include <QString>

struct AppContext;

// "Tamrow_YYYYMMDD_HHMMSS.gif" for a recording started at `start`.
QString recordingFileName(const QDateTime& start);

// The local wall-clock time the last recording started: now, less the
// monotonic time since its start.
QDateTime recordingStart(AppContext& app);

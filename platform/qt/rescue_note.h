// The note that a recording kept at the display's loss leaves for the next
// start: a small file beside config.ini ("kovripRescued") holding the kept
// file's path as UTF-8 and a line feed.
#pragma once

#include <QString>

// The note's path in `settingsDirectory`.
QString rescueNotePath(const QString& settingsDirectory);

// Writes the note naming `gifPath`, replacing any older one. False when it
// could not be written.
bool writeRescueNote(const QString& settingsDirectory, const QString& gifPath);

// The path a note's bytes name; empty when they are not one line of UTF-8.
QString rescuedPathOf(const QByteArray& noteBytes);

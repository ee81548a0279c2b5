// Clearing up after a save that was killed half-way.
//
// A save writes a temporary file beside its target and renames it over the
// target at the end; a save killed before that (SIGKILL, a power cut) leaves
// the temporary file behind. While a save is written, a small marker file in
// the program directory ("kovripSaving") names the file being replaced, so
// that the next start can remove the temporary files of exactly that file.
//
// The marker holds "tamrow-save-marker 2\n", then the byte length of the
// path in decimal, "\n", the path's bytes (its links followed) and "\n": a
// path is kept byte for byte, whatever characters it ends or begins with.
// Older versions wrote the folder alone, as one line; such a marker is read
// only when it is exactly one absolute path and one line feed.
#pragma once

#include <QString>

// Writes the marker for a save to `target` on construction and removes it on
// destruction. A marker that cannot be written does not stop the save.
class SaveMarker {
public:
    SaveMarker(const QString& programDirectory, const QString& target);
    ~SaveMarker();
    SaveMarker(const SaveMarker&) = delete;
    SaveMarker& operator=(const SaveMarker&) = delete;

private:
    QString markerPath_;
    bool written_ = false;
};

// The marker's path in `programDirectory`.
QString saveMarkerPath(const QString& programDirectory);

// At start: removes the temporary files that interrupted writes left in the
// program directory and those of the file a leftover marker names (or, for a
// marker of an older version, in the folder it names), then the marker. A
// marker that cannot be read exactly cleans nothing.
void removeInterruptedSaves(const QString& programDirectory);

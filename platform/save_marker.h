// Clearing up after a save that was killed half-way.
//
// A save writes a temporary file beside its target and renames it over the
// target at the end; a save killed before that (SIGKILL, a power cut) leaves
// the temporary file behind. While a save is written, a small marker file in
// the program directory ("kovripSaving") names the folder of that temporary
// file, so that the next start can remove it.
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
// program directory and in the folder a leftover marker names, then the
// marker.
void removeInterruptedSaves(const QString& programDirectory);

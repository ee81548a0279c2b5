// Failure: why something the program asked of the files or of the encoder
// did not happen, in parts the handlers can tell the user.
#pragma once

#include <QString>
#include <optional>

struct Failure {
    enum class Cause {
        DiskFull,        // no room on the disk, in the quota or under the file size limit
        WriteFailed,     // a file could not be created, written or put in place
        FolderNotMade,   // a folder could not be made
        OutOfMemory,     // the encoder got no memory for a frame
        EncodingFailed,  // anything else the encoder's work met
        FrameRefused,    // the encoder took no further frame, with no failure of its own
        TextNotStorable, // a text that the settings file's code page cannot hold
        FileTooLarge,    // the file would grow past what its reader accepts
        Unreadable,      // the file there cannot be read, so it is not rewritten
        SourceEnded,     // the screen gives no picture any more
    };

    Cause cause = Cause::WriteFailed;
    QString path;   // the file or folder it met; empty when none
    int frame = -1; // the frame it met, counted from 0; -1 when none
    // More on it: the system's own words ("No space left on device"), or the
    // setting that could not be stored; may be empty.
    QString detail;
};

// Nothing when `made`, else why the folder `path` (or a new folder in it)
// could not be made, in the system's words for the error the failed call
// just left.
std::optional<Failure> folderOutcome(bool made, const QString& path);

// Reading, checking, making and removing files and folders without being led
// astray: reads take regular files only and never block on a FIFO or device;
// removals and checks never follow a symbolic link.
#pragma once

#include <QByteArray>
#include <QString>
#include <limits>
#include <optional>

namespace files {

// No bound on the size of a file read whole.
inline constexpr qint64 kNoLimit = std::numeric_limits<qint64>::max();

// The whole of a regular file (or of one a link points to) of at most
// `maxBytes` bytes; nullopt for anything else: missing, unreadable, a folder,
// a device, a FIFO, a socket, or a file larger than that.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes);

// Deletes the folder at `path` with everything in it. A symbolic link inside
// is removed as a link, never entered. When `path` itself is a link or no
// folder, nothing is touched. False when anything could not be removed.
bool removeFolderTree(const QString& path);

// Deletes the one file at `path`; a link goes as a link. A folder, or a path
// with a trailing separator, is left alone. False when nothing was deleted.
bool removeFile(const QString& path);

// Removes the folder at `path` while it is empty. A link, or a folder with
// anything in it, is left alone. False when nothing was removed.
bool removeEmptyFolder(const QString& path);

// Whether both paths name one existing file (links followed): the same file
// however its name is spelled.
bool sameFile(const QString& a, const QString& b);

enum class FolderState {
    Missing, // nothing at the path
    Own,     // a real folder (not a link) that belongs to this user
    Foreign, // a link, a file, another user's folder, or not looked into
};
FolderState folderState(const QString& path);

// What lies at the path of a local socket, not following a link: nothing, a
// socket of this user (the only kind of file a stale rendezvous of the
// program can be), or anything else (a file, a link, a folder, another
// user's socket). Always Free where local sockets are no files (Windows'
// named pipes).
enum class SocketPathState { Free, OwnSocket, Taken };
SocketPathState socketPathState(const QString& path);

// Makes a new folder in `parent` that only this user may enter (mode 0700),
// named `namePrefix` followed by random characters; empty on failure.
QString makePrivateFolder(const QString& parent, const QString& namePrefix);

} // namespace files

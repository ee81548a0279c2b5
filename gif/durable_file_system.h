// The file system calls DurableFile is made of, one implementation per OS
// (platform/posix/gif and platform/win32/gif). Paths are byte strings with
// '/' between their parts: the local 8-bit names on POSIX, UTF-8 on Windows.
// A failing call leaves its reason in errno.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace durable_fs {

QByteArray encodePath(const QString& path);
QString decodePath(const QByteArray& path);

// Follows the chain of symbolic links at `path` to the file it names (which
// need not exist). Empty when the chain is too long to follow.
QByteArray followLinks(const QByteArray& path);

// Only a regular file (or nothing) may be replaced: renaming over a device,
// a FIFO or a folder would swap it for a plain file.
bool replaceable(const QByteArray& path);

// Creates a new file that did not exist before, for writing; -1 on failure
// (errno EEXIST when the name is taken).
int createExclusive(const QByteArray& path);

// Gives the new file the permission bits of the file it replaces.
void copyMode(const QByteArray& from, int fd);

bool writeAll(int fd, const char* data, qint64 size);

// Puts the file's bytes on the disk and closes it; the descriptor is gone
// whatever the result.
bool syncAndClose(int fd);
void closeFile(int fd);

// Moves `from` over `to` in one step.
bool replace(const QByteArray& from, const QByteArray& to);

// Makes a rename in `folder` durable.
bool syncFolder(const QByteArray& folder);

void removeFile(const QByteArray& path);

// Removes the regular files of this user in `folder` whose names `matches`
// accepts; links (never followed), folders and other kinds stay.
void removeFilesMatching(const QByteArray& folder, const std::function<bool(const QString& name)>& matches);

// True when errno value `errorNumber` means the disk (or the quota or the
// file size limit) has no room for the bytes.
bool meansNoRoom(int errorNumber);

} // namespace durable_fs

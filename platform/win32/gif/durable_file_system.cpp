// DurableFile's file system calls on Windows: the temporary file is written
// through the C runtime's descriptors, flushed to the disk (FlushFileBuffers
// by _commit) and moved over the target with MoveFileEx, which replaces it in
// one step and returns only once the move is on the disk.
#include "gif/durable_file_system.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

namespace durable_fs {

namespace {

std::wstring wide(const QByteArray& path)
{
    return QDir::toNativeSeparators(QString::fromUtf8(path)).toStdWString();
}

// The Win32 calls report through GetLastError; DurableFile reads errno.
void setErrnoFromLastError()
{
    switch (GetLastError()) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        errno = ENOSPC;
        break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        errno = EACCES;
        break;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        errno = ENOENT;
        break;
    default:
        errno = EIO;
    }
}

} // namespace

QByteArray encodePath(const QString& path)
{
    return QDir::fromNativeSeparators(path).toUtf8();
}

QString decodePath(const QByteArray& path)
{
    return QString::fromUtf8(path);
}

// Gives up after as many levels as POSIX systems allow.
QByteArray followLinks(const QByteArray& start)
{
    QString at = QString::fromUtf8(start);
    for (int level = 0; level < 40; ++level) {
        const QFileInfo info(at);
        if (!info.isSymLink())
            return QDir::fromNativeSeparators(at).toUtf8();
        at = info.symLinkTarget();
    }
    errno = ELOOP;
    return {};
}

bool replaceable(const QByteArray& path)
{
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return true;
        setErrnoFromLastError();
        return false;
    }
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0)
        return true;
    errno = EISDIR;
    return false;
}

int createExclusive(const QByteArray& path)
{
    return ::_wopen(wide(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                    _S_IREAD | _S_IWRITE);
}

// Windows files have no POSIX permission bits to carry over.
void copyMode(const QByteArray&, int) {}

bool writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const unsigned chunk = unsigned(std::min<qint64>(size, 1 << 30));
        const int n = ::_write(fd, data, chunk);
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

bool syncAndClose(int fd)
{
    bool ok = ::_commit(fd) == 0;
    ok = (::_close(fd) == 0) && ok;
    return ok;
}

void closeFile(int fd)
{
    ::_close(fd);
}

bool replace(const QByteArray& from, const QByteArray& to)
{
    if (MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    setErrnoFromLastError();
    return false;
}

// MOVEFILE_WRITE_THROUGH has already put the move on the disk.
bool syncFolder(const QByteArray&)
{
    return true;
}

void removeFile(const QByteArray& path)
{
    DeleteFileW(wide(path).c_str());
}

void removeFilesMatching(const QByteArray& folder, const std::function<bool(const QString& name)>& matches)
{
    // Files only, no links (reparse points) among them.
    QDirIterator it(QString::fromUtf8(folder),
                    QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    while (it.hasNext()) {
        it.next();
        if (matches(it.fileName()))
            DeleteFileW(QDir::toNativeSeparators(it.filePath()).toStdWString().c_str());
    }
}

bool meansNoRoom(int errorNumber)
{
    return errorNumber == ENOSPC || errorNumber == EFBIG;
}

} // namespace durable_fs

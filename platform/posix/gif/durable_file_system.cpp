// DurableFile's file system calls on POSIX: descriptors, fsync of the file
// and of its folder, rename(2).
#include "gif/durable_file_system.h"

#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace durable_fs {

QByteArray encodePath(const QString& path)
{
    return QFile::encodeName(path);
}

QString decodePath(const QByteArray& path)
{
    return QFile::decodeName(path);
}

// Gives up after as many levels as the kernel does.
QByteArray followLinks(const QByteArray& start)
{
    QByteArray path = start;
    for (int level = 0; level < 40; ++level) {
        char buffer[4096];
        const ssize_t n = ::readlink(path.constData(), buffer, sizeof buffer);
        if (n < 0)
            return path; // not a link (or nothing there): this is the file
        if (n == ssize_t(sizeof buffer))
            return {};
        QByteArray link(buffer, int(n));
        if (!link.startsWith('/')) {
            const int slash = path.lastIndexOf('/');
            link.prepend(slash < 0 ? QByteArray() : path.left(slash + 1));
        }
        path = link;
    }
    errno = ELOOP;
    return {};
}

bool replaceable(const QByteArray& path)
{
    struct stat st;
    if (::stat(path.constData(), &st) != 0)
        return errno == ENOENT;
    return S_ISREG(st.st_mode);
}

int createExclusive(const QByteArray& path)
{
    int fd;
    do
        fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    while (fd < 0 && errno == EINTR);
    return fd;
}

void copyMode(const QByteArray& from, int fd)
{
    struct stat st;
    if (::stat(from.constData(), &st) == 0 && S_ISREG(st.st_mode))
        ::fchmod(fd, st.st_mode & 07777);
}

bool writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

bool syncAndClose(int fd)
{
    bool ok = ::fsync(fd) == 0;
    // close() is not retried on EINTR: the descriptor is gone either way.
    ok = (::close(fd) == 0) && ok;
    return ok;
}

void closeFile(int fd)
{
    ::close(fd);
}

bool replace(const QByteArray& from, const QByteArray& to)
{
    return ::rename(from.constData(), to.constData()) == 0;
}

// A file system that cannot sync a folder says so with EINVAL; there is
// nothing more to do there.
bool syncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
    ::close(fd);
    return ok;
}

void removeFile(const QByteArray& path)
{
    ::unlink(path.constData());
}

void removeFilesMatching(const QByteArray& folder, const std::function<bool(const QString& name)>& matches)
{
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return;
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (!matches(QFile::decodeName(entry->d_name)))
            continue;
        struct stat st;
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        // What DurableFile makes: a regular file (O_EXCL | O_NOFOLLOW) of
        // the user who writes.
        if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
            ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::closedir(dir); // closes dirFd too
}

bool meansNoRoom(int errorNumber)
{
    return errorNumber == ENOSPC || errorNumber == EFBIG || errorNumber == EDQUOT;
}

} // namespace durable_fs

// The file helpers on POSIX: descriptors opened without following the last
// link, fstat of what was opened, and *at calls relative to open folders, so
// that a path swapped for a link half-way cannot redirect a removal.
#include "platform/file_access.h"

#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace files {

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// The path's bytes without trailing separators, which would make the system
// follow a link at the last component ("link/" is the folder it points to).
QByteArray lastComponentPath(const QString& path)
{
    QByteArray native = QFile::encodeName(path);
    while (native.size() > 1 && native.endsWith('/'))
        native.chop(1);
    return native;
}

// Reads into `out` from `at` on until the end of the file; false on an error
// or when the file holds more than `maxBytes`.
bool readToEnd(int fd, QByteArray& out, qint64 at, qint64 maxBytes)
{
    constexpr qint64 kChunk = 64 * 1024;
    for (;;) {
        if (at == out.size()) {
            // The file may have grown since it was measured: read on in
            // chunks, one byte past the bound at most.
            const qint64 room = maxBytes - at;
            out.resize(at + (room < kChunk ? room + 1 : kChunk));
        }
        const ssize_t got = ::read(fd, out.data() + at, size_t(out.size() - at));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0) {
            out.resize(at);
            return true;
        }
        at += got;
        if (at > maxBytes)
            return false;
    }
}

// Empties the folder open at `fd` (taken over and closed) without leaving it.
bool emptyFolder(int fd)
{
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    // Names first, removals after: a folder that changes while it is read
    // may skip or repeat entries.
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    const int at = ::dirfd(dir);
    bool ok = true;
    for (const std::string& name : names) {
        struct stat st;
        if (::fstatat(at, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            ok = ok && errno == ENOENT;
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            const int sub = ::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            ok = sub >= 0 && emptyFolder(sub) && ok;
            ok = ::unlinkat(at, name.c_str(), AT_REMOVEDIR) == 0 && ok;
        } else {
            ok = ::unlinkat(at, name.c_str(), 0) == 0 && ok;
        }
    }
    ::closedir(dir);
    return ok;
}

} // namespace

std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes)
{
    // Non-blocking, so that opening a FIFO without a writer returns at once;
    // what was opened is then looked at, not what the path named before.
    Descriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0)
        return std::nullopt;
    struct stat st;
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > maxBytes)
        return std::nullopt;
    QByteArray bytes;
    bytes.resize(qsizetype(st.st_size));
    if (!readToEnd(fd.get(), bytes, 0, maxBytes))
        return std::nullopt;
    return bytes;
}

bool removeFolderTree(const QString& path)
{
    const QByteArray native = lastComponentPath(path);
    Descriptor fd(::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0)
        return false;
    const bool emptied = emptyFolder(fd.release());
    return ::rmdir(native.constData()) == 0 && emptied;
}

bool removeFile(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    if (native.endsWith('/') || ::lstat(native.constData(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    return ::unlink(native.constData()) == 0;
}

bool removeEmptyFolder(const QString& path)
{
    // rmdir takes no link and no folder with entries.
    return ::rmdir(lastComponentPath(path).constData()) == 0;
}

bool sameFile(const QString& a, const QString& b)
{
    struct stat first, second;
    return ::stat(QFile::encodeName(a).constData(), &first) == 0
           && ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev
           && first.st_ino == second.st_ino;
}

FolderState folderState(const QString& path)
{
    struct stat st;
    if (::lstat(lastComponentPath(path).constData(), &st) != 0)
        return errno == ENOENT ? FolderState::Missing : FolderState::Foreign;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() ? FolderState::Own : FolderState::Foreign;
}

SocketPathState socketPathState(const QString& path)
{
    struct stat st;
    if (::lstat(lastComponentPath(path).constData(), &st) != 0)
        return errno == ENOENT ? SocketPathState::Free : SocketPathState::Taken;
    return S_ISSOCK(st.st_mode) && st.st_uid == ::geteuid() ? SocketPathState::OwnSocket : SocketPathState::Taken;
}

QString makePrivateFolder(const QString& parent, const QString& namePrefix)
{
    QByteArray pattern = QFile::encodeName(parent + QLatin1Char('/') + namePrefix) + "XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return QString();
    return QFile::decodeName(pattern);
}

} // namespace files

#include "gif/durable_file.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kTemporaryMarker[] = ".tamrow-tmp-";
constexpr int kRandomLength = 6;

// The POSIX calls, each in one small function so that another OS can supply
// its own.

// Follows the chain of symbolic links at `path` to the file it names (which
// need not exist). Gives up after a number of levels, as the kernel does.
QByteArray followLinks(QByteArray path)
{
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
    return {};
}

QByteArray folderOf(const QByteArray& path)
{
    const int slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    if (slash == 0)
        return QByteArrayLiteral("/");
    return path.left(slash);
}

QByteArray nameOf(const QByteArray& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

QByteArray randomSuffix()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray suffix(kRandomLength, '\0');
    for (char& c : suffix)
        c = letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    return suffix;
}

// Creates a new file that did not exist before; -1 on failure.
int createExclusive(const QByteArray& path)
{
    int fd;
    do
        fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Only a regular file (or nothing) may be replaced: renaming over a device
// or a FIFO would swap it for a plain file.
bool replaceable(const QByteArray& path)
{
    struct stat st;
    if (::stat(path.constData(), &st) != 0)
        return errno == ENOENT;
    return S_ISREG(st.st_mode);
}

// Gives the new file the permission bits of the file it replaces.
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

bool replace(const QByteArray& from, const QByteArray& to)
{
    return ::rename(from.constData(), to.constData()) == 0;
}

// Makes the rename itself durable. A file system that cannot sync a folder
// says so with EINVAL; there is nothing more to do there.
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

bool isTemporaryName(const QByteArray& name)
{
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.tamrow-tmp-[A-Za-z0-9]{%1}$").arg(kRandomLength),
                                            QRegularExpression::DotMatchesEverythingOption);
    return pattern.match(QString::fromLocal8Bit(name)).hasMatch();
}

} // namespace

DurableFile::DurableFile(QString path) : path_(std::move(path)) {}

DurableFile::~DurableFile()
{
    discard();
}

bool DurableFile::open()
{
    if (fd_ >= 0 || path_.isEmpty())
        return false;
    errno = 0;
    target_ = followLinks(QFile::encodeName(path_));
    if (target_.isEmpty() || target_.endsWith('/') || !replaceable(target_)) {
        noteError();
        return false;
    }
    const QByteArray stem = folderOf(target_) + '/' + '.' + nameOf(target_) + kTemporaryMarker;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray candidate = stem + randomSuffix();
        fd_ = createExclusive(candidate);
        if (fd_ >= 0) {
            temporary_ = candidate;
            failed_ = false;
            copyMode(target_, fd_);
            return true;
        }
        if (errno != EEXIST) {
            noteError();
            return false;
        }
    }
    noteError();
    return false;
}

bool DurableFile::write(const char* data, qint64 size)
{
    if (fd_ < 0 || failed_ || size < 0)
        return false;
    if (!writeAll(fd_, data, size)) {
        failed_ = true;
        noteError();
    }
    return !failed_;
}

bool DurableFile::commit()
{
    if (fd_ < 0)
        return false;
    const int fd = fd_;
    fd_ = -1;
    const bool written = syncAndClose(fd) && !failed_;
    if (!written || !replace(temporary_, target_)) {
        noteError();
        discard();
        return false;
    }
    temporary_.clear();
    if (!syncFolder(folderOf(target_))) {
        noteError();
        return false;
    }
    return true;
}

void DurableFile::noteError()
{
    if (error_ == 0)
        error_ = errno;
}

void DurableFile::discard()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.isEmpty()) {
        removeFile(temporary_);
        temporary_.clear();
    }
}

QString durableTemporaryFolder(const QString& path)
{
    const QByteArray target = followLinks(QFile::encodeName(path));
    return target.isEmpty() ? QString() : QFile::decodeName(folderOf(target));
}

void removeStaleTemporaries(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    const int dirFd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return;
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (!isTemporaryName(name))
            continue;
        struct stat st;
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))
            ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::closedir(dir); // closes dirFd too
}

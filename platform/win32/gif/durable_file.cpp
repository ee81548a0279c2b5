// DurableFile on Windows: the temporary file is written through the C
// runtime's descriptors, flushed to the disk (FlushFileBuffers) and moved
// over the target with MoveFileEx, which replaces it in one step and returns
// only once the move is on the disk.
#include "gif/durable_file.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

namespace {

const char kTemporaryMarker[] = ".tamrow-tmp-";
constexpr int kRandomLength = 6;

// Paths are kept as UTF-8 with forward slashes here; only the system calls get UTF-16 with
// backslashes.
std::wstring wide(const QByteArray& utf8)
{
    return QDir::toNativeSeparators(QString::fromUtf8(utf8)).toStdWString();
}

// Follows the chain of symbolic links at `path` to the file it names (which
// need not exist). Gives up after as many levels as POSIX systems allow.
QByteArray followLinks(const QString& path)
{
    QString at = QDir::fromNativeSeparators(path);
    for (int level = 0; level < 40; ++level) {
        const QFileInfo info(at);
        if (!info.isSymLink())
            return at.toUtf8();
        at = info.symLinkTarget();
    }
    // A ring of links ends here too; open() takes the empty path as a refusal.
    return {};
}

QByteArray folderOf(const QByteArray& path)
{
    const int slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    // A root keeps its slash: C:/a.gif gives C:/, because C: alone would mean the current folder
    // of that drive.
    if (slash == 0 || (slash == 2 && path.size() > 1 && path[1] == ':'))
        return path.left(slash + 1);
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

// Only a regular file (or nothing) may be replaced.
bool replaceable(const QByteArray& path)
{
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        // A missing file may be created; after any other error, such as denied access, nothing is
        // known about the target and it is refused.
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    }
    return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

bool writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        // _write returns an int, so one call gets at most 1 GiB: 2.5 GiB takes at least three
        // calls. After a short write the loop carries on from where it stopped.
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
    // The close stands first in the condition, so the descriptor is released even after a failed
    // flush.
    ok = (::_close(fd) == 0) && ok;
    return ok;
}

bool replace(const QByteArray& from, const QByteArray& to)
{
    return MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// Matches the names open() builds, such as .a.gif.tamrow-tmp-x7Kq2B. The marker is spelled out
// again in the pattern and has to change together with kTemporaryMarker.
bool isTemporaryName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.tamrow-tmp-[A-Za-z0-9]{%1}$").arg(kRandomLength),
                                            QRegularExpression::DotMatchesEverythingOption);
    return pattern.match(name).hasMatch();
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
    target_ = followLinks(path_);
    if (target_.isEmpty() || target_.endsWith('/') || !replaceable(target_))
        return false;
    // The temporary file lies beside the target because MoveFileEx without MOVEFILE_COPY_ALLOWED
    // cannot move a file to another volume.
    const QByteArray stem = folderOf(target_) + '/' + '.' + nameOf(target_) + kTemporaryMarker;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray candidate = stem + randomSuffix();
        fd_ = ::_wopen(wide(candidate).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                       _S_IREAD | _S_IWRITE);
        if (fd_ >= 0) {
            temporary_ = candidate;
            failed_ = false;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool DurableFile::write(const char* data, qint64 size)
{
    if (fd_ < 0 || failed_ || size < 0)
        return false;
    // One failed write sticks: later writes are turned down and commit() gives up, so a truncated
    // file does not replace the target.
    if (!writeAll(fd_, data, size))
        failed_ = true;
    return !failed_;
}

bool DurableFile::commit()
{
    if (fd_ < 0)
        return false;
    const int fd = fd_;
    // Cleared before the close so that discard() cannot close the same descriptor twice.
    fd_ = -1;
    // syncAndClose stands first so that it runs even after a failed write; Windows would neither
    // move nor delete the file while this descriptor is open.
    const bool written = syncAndClose(fd) && !failed_;
    if (!written || !replace(temporary_, target_)) {
        discard();
        return false;
    }
    // The file now bears the target's name; forgetting the old one leaves discard() nothing to
    // delete.
    temporary_.clear();
    return true;
}

void DurableFile::discard()
{
    if (fd_ >= 0) {
        ::_close(fd_);
        fd_ = -1;
    }
    if (!temporary_.isEmpty()) {
        DeleteFileW(wide(temporary_).c_str());
        temporary_.clear();
    }
}

QString durableTemporaryFolder(const QString& path)
{
    const QByteArray target = followLinks(path);
    return target.isEmpty() ? QString() : QString::fromUtf8(folderOf(target));
}

void removeStaleTemporaries(const QString& folder)
{
    QDirIterator it(folder, QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        // A temporary file still being written stays, since DeleteFile fails while a C runtime
        // descriptor is open on it.
        if (isTemporaryName(it.fileName()))
            DeleteFileW(QDir::toNativeSeparators(it.filePath()).toStdWString().c_str());
    }
}

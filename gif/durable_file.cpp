/*
 * Replaces a file by writing a temporary beside it and renaming that over the target, and clears
 * away temporaries left behind. The order is open(), any number of write() calls, then commit();
 * the descriptor and the temporary's name record what is still to be undone. Until the rename
 * succeeds, discard() can drop the new version without touching the target. The clean-up functions
 * recognise leftovers by the name pattern that open() builds, so the two must change together.
 */
#include "gif/durable_file.h"

#include "gif/durable_file_system.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>

namespace {

const char kTemporaryMarker[] = ".tamrow-tmp-";
constexpr int kRandomLength = 6;

// The folder holding `path`: "." for a bare name, the root itself ("/" or a
// drive's "C:/") for a file at the root.
QByteArray folderOf(const QByteArray& path)
{
    const int slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    // The slash stays for a root: "C:/a.gif" gives "C:/", while "/tmp/a.gif" gives "/tmp".
    if (slash == 0 || (slash == 2 && path[1] == ':'))
        return path.left(slash + 1);
    return path.left(slash);
}

QByteArray randomSuffix()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray suffix(kRandomLength, '\0');
    for (char& c : suffix)
        c = letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    return suffix;
}

// ".<name>.tamrow-tmp-XXXXXX" for any name.
bool isTemporaryName(const QString& candidate)
{
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.tamrow-tmp-[A-Za-z0-9]{%1}$").arg(kRandomLength),
                                            QRegularExpression::DotMatchesEverythingOption);
    return pattern.match(candidate).hasMatch();
}

// The same for the one name `name`.
bool isTemporaryNameOf(const QString& candidate, const QString& name)
{
    const QString stem = QLatin1Char('.') + name + QLatin1String(kTemporaryMarker);
    // The exact length keeps out temporaries of longer names: for "a",
    // ".a.tamrow-tmp-b.tamrow-tmp-Ab3xY9" starts with the stem but belongs to "a.tamrow-tmp-b".
    return candidate.size() == stem.size() + kRandomLength && candidate.startsWith(stem) && isTemporaryName(candidate);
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
    // Cleared so that a refusal which sets no errno is not reported with one left from earlier.
    errno = 0;
    target_ = durable_fs::followLinks(durable_fs::encodePath(path_));
    if (target_.isEmpty() || target_.endsWith('/') || !durable_fs::replaceable(target_)) {
        noteError();
        return false;
    }
    // ".<name>.tamrow-tmp-XXXXXX" in the target's folder.
    const int slash = target_.lastIndexOf('/');
    const QByteArray stem = target_.left(slash + 1) + '.' + target_.mid(slash + 1) + kTemporaryMarker;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray candidate = stem + randomSuffix();
        fd_ = durable_fs::createExclusive(candidate);
        if (fd_ >= 0) {
            temporary_ = candidate;
            failed_ = false;
            durable_fs::copyMode(target_, fd_);
            return true;
        }
        // Only a name already taken is worth another random suffix; other errors end the attempt
        // at once.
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
    if (!durable_fs::writeAll(fd_, data, size)) {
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
    // Given up before closing, so that discard() on the failure path does not close the descriptor
    // a second time.
    fd_ = -1;
    // The close comes first in the condition, so it happens even when an earlier write failed.
    const bool written = durable_fs::syncAndClose(fd) && !failed_;
    if (!written || !durable_fs::replace(temporary_, target_)) {
        // Noted before discard(), whose own calls may overwrite errno.
        noteError();
        discard();
        return false;
    }
    // The rename has used up this name; forgetting it leaves the destructor nothing to remove.
    temporary_.clear();
    if (!durable_fs::syncFolder(folderOf(target_))) {
        noteError();
        return false;
    }
    return true;
}

void DurableFile::noteError()
{
    // Later failures often follow from the first, so they do not replace its number.
    if (error_ == 0)
        error_ = errno;
}

void DurableFile::discard()
{
    if (fd_ >= 0) {
        durable_fs::closeFile(fd_);
        fd_ = -1;
    }
    if (!temporary_.isEmpty()) {
        durable_fs::removeFile(temporary_);
        temporary_.clear();
    }
}

QString durableTarget(const QString& path)
{
    const QByteArray target = durable_fs::followLinks(durable_fs::encodePath(path));
    return target.isEmpty() ? QString() : durable_fs::decodePath(target);
}

void removeStaleTemporaries(const QString& folder)
{
    durable_fs::removeFilesMatching(durable_fs::encodePath(folder), isTemporaryName);
}

void removeStaleTemporariesOf(const QString& target)
{
    const QByteArray path = durable_fs::encodePath(target);
    const int slash = path.lastIndexOf('/');
    const QString name = durable_fs::decodePath(path.mid(slash + 1));
    // A path ending in a slash names no file, so there is nothing to match.
    if (name.isEmpty())
        return;
    durable_fs::removeFilesMatching(folderOf(path),
                                    [&name](const QString& candidate) { return isTemporaryNameOf(candidate, name); });
}

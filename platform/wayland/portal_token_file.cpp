/*
 * Loads and stores one short text, treating an unreadable or oversized file as no token and
 * replacing the file only once the new content is on disk.
 */
#include "platform/wayland/portal_token_file.h"

#include <QFile>
#include <QSaveFile>

#include <unistd.h>

namespace portal_token {

namespace {
// A token is a short identifier; anything longer is no token of ours.
constexpr qint64 kMaxBytes = 4096;
} // namespace

QString read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The one extra byte tells a file of exactly 4096 bytes from a longer one.
    const QByteArray bytes = file.read(kMaxBytes + 1);
    if (bytes.size() > kMaxBytes)
        return {};
    return QString::fromUtf8(bytes).trimmed();
}

bool write(const QString& path, const QString& token)
{
    if (token.isEmpty())
        return !QFile::exists(path) || QFile::remove(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Set before the token is written, so its bytes are never in a file with wider permissions.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray bytes = token.toUtf8() + '\n';
    if (file.write(bytes) != bytes.size() || !file.flush() || ::fsync(file.handle()) != 0) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace portal_token

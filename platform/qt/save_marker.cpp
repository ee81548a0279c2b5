#include "platform/qt/save_marker.h"

#include "gif/durable_file.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>

namespace {

// A marker holds one path; anything longer is not ours.
constexpr qint64 kMaxMarkerBytes = 64 * 1024;
const QByteArray kHeader = QByteArrayLiteral("tamrow-save-marker 2\n");

// What a leftover marker asks to clean.
struct Leftover {
    QString target; // the file whose temporaries to remove
    QString folder; // an older marker's folder, all of whose temporaries go
};

QString exactUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    return decoder.hasError() ? QString() : text;
}

bool isAbsolute(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isAbsolute();
}

bool isDecimal(const QByteArray& digits)
{
    return !digits.isEmpty() && digits.size() <= 5
           && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "tamrow-save-marker 2\n<length>\n<path>\n", nothing before or after.
QString readTarget(const QByteArray& bytes)
{
    const qsizetype lengthEnd = bytes.indexOf('\n', kHeader.size());
    if (lengthEnd < 0)
        return {};
    const QByteArray digits = bytes.mid(kHeader.size(), lengthEnd - kHeader.size());
    if (!isDecimal(digits))
        return {};
    const qsizetype length = digits.toInt();
    if (length == 0 || lengthEnd + 1 + length + 1 != bytes.size() || !bytes.endsWith('\n'))
        return {};
    const QByteArray path = bytes.mid(lengthEnd + 1, length);
    if (path.contains('\0'))
        return {};
    const QString target = exactUtf8(path);
    return isAbsolute(target) ? target : QString();
}

// An older version's marker: exactly one absolute folder path and "\n".
QString readOldFolder(const QByteArray& bytes)
{
    if (!bytes.endsWith('\n') || bytes.count('\n') != 1 || bytes.contains('\0'))
        return {};
    const QString folder = exactUtf8(bytes.chopped(1));
    return isAbsolute(folder) ? folder : QString();
}

// What the marker names; nothing when the marker is missing, is not a small
// plain file, or cannot be read exactly.
Leftover readMarker(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile() || info.size() > kMaxMarkerBytes)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.read(kMaxMarkerBytes + 1);
    if (bytes.size() > kMaxMarkerBytes)
        return {};
    if (bytes.startsWith(kHeader))
        return {readTarget(bytes), {}};
    return {{}, readOldFolder(bytes)};
}

} // namespace

QString saveMarkerPath(const QString& programDirectory)
{
    return programDirectory + QStringLiteral("/kovripSaving");
}

SaveMarker::SaveMarker(const QString& programDirectory, const QString& target)
    : markerPath_(saveMarkerPath(programDirectory))
{
    const QString replaced = durableTarget(QFileInfo(target).absoluteFilePath());
    if (replaced.isEmpty())
        return;
    const QByteArray path = replaced.toUtf8();
    const QByteArray bytes = kHeader + QByteArray::number(path.size()) + '\n' + path + '\n';
    // Durable itself, so that after a power cut the marker is there whenever
    // the temporary file may be.
    DurableFile marker(markerPath_);
    written_ = marker.open() && marker.write(bytes.constData(), bytes.size()) && marker.commit();
}

SaveMarker::~SaveMarker()
{
    if (written_)
        QFile::remove(markerPath_);
}

void removeInterruptedSaves(const QString& programDirectory)
{
    removeStaleTemporaries(programDirectory);
    const QString marker = saveMarkerPath(programDirectory);
    const Leftover leftover = readMarker(marker);
    if (!leftover.target.isEmpty())
        removeStaleTemporariesOf(leftover.target);
    if (!leftover.folder.isEmpty())
        removeStaleTemporaries(leftover.folder);
    const QFileInfo info(marker);
    if (info.isSymLink() || info.isFile())
        QFile::remove(marker);
}

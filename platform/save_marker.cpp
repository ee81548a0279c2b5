#include "platform/save_marker.h"

#include "gif/durable_file.h"

#include <QFile>
#include <QFileInfo>

namespace {

// A marker holds one folder path; anything longer is not ours.
constexpr qint64 kMaxMarkerBytes = 64 * 1024;

// The folder the marker names, or nothing when the marker is missing or is
// not a small plain file.
QString readMarker(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile() || info.size() > kMaxMarkerBytes)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.read(kMaxMarkerBytes)).trimmed();
}

} // namespace

QString saveMarkerPath(const QString& programDirectory)
{
    return programDirectory + QStringLiteral("/kovripSaving");
}

SaveMarker::SaveMarker(const QString& programDirectory, const QString& target)
    : markerPath_(saveMarkerPath(programDirectory))
{
    const QString folder = durableTemporaryFolder(target);
    if (folder.isEmpty())
        return;
    // Durable itself, so that after a power cut the marker is there whenever
    // the temporary file may be.
    const QByteArray bytes = QFileInfo(folder).absoluteFilePath().toUtf8() + '\n';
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
    const QString folder = readMarker(marker);
    if (!folder.isEmpty())
        removeStaleTemporaries(folder);
    const QFileInfo info(marker);
    if (info.isSymLink() || info.isFile())
        QFile::remove(marker);
}

#include "support/session_processes.h"

#include "support/cast_support.h"

#include <QDir>
#include <QFile>

#include <csignal>

namespace wayland_test {

namespace {

// Running: there, and not a zombie (its parent, the session's script, reaps
// it only when the test ends).
bool alive(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close >= 0 && close + 2 < line.size() && line.at(close + 2) != 'Z';
}

} // namespace

qint64 sessionProcess(const QString& name)
{
    QFile file(QDir(qEnvironmentVariable("TAMROW_WAYLAND_DIR")).filePath(name + QStringLiteral(".pid")));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readAll().trimmed().toLongLong();
}

bool endSessionProcess(qint64 pid)
{
    if (pid <= 0 || ::kill(pid_t(pid), SIGTERM) != 0)
        return false;
    return pumpUntil([pid] { return !alive(pid); });
}

} // namespace wayland_test

/*
 * Runs outside tools, compares pictures, asks the portal for a screen cast, collects what a stream
 * delivers and runs a private D-Bus daemon. The collector's stream callbacks and getters share one
 * mutex. Its waits poll those getters through pumpUntil, so the lock is held only for each short
 * read and not while Qt handles events. Tools and the daemon are waited for with QProcess's own
 * blocking waits instead.
 */
#include "support/cast_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

namespace wayland_test {

int run(const QString& program, const QStringList& arguments, QString* output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    if (!process.waitForStarted(kDeadlineMs))
        return -1;
    if (!process.waitForFinished(kDeadlineMs)) {
        process.kill();
        // Lets the killed process end before its QProcess is destroyed.
        process.waitForFinished(kDeadlineMs);
        return -1;
    }
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput());
    // A crashed tool has no meaningful exit code, so it counts as -1 too.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QImage compositorScreenshot()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("screen.png"));
    if (run(QStringLiteral("grim"), {file}) != 0)
        return {};
    // Loads the pixels into memory, so the image outlives the temporary directory, which is
    // removed on return.
    QImage image(file);
    return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
}

qint64 differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    qint64 count = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const quint32*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const quint32*>(y.constScanLine(row));
        // The top byte of an RGB32 pixel carries no meaning, so it is set on both sides:
        // 0x00c8280a and 0xffc8280a count as equal.
        for (int column = 0; column < x.width(); ++column)
            count += (p[column] | 0xff000000u) != (q[column] | 0xff000000u);
    }
    return count;
}

// Neither grant nor error is set when the deadline passes without an answer.
GrantResult requestCast(PortalScreenCast& cast, const ScreenCastRequest& request)
{
    GrantResult result;
    bool answered = false;
    // The connections end with this object on return. The functions below refer to local
    // variables, so a later signal from cast must not reach them.
    QObject context;
    QObject::connect(&cast, &PortalScreenCast::granted, &context, [&](const ScreenCastGrant& grant) {
        result.grant = grant;
        answered = true;
    });
    QObject::connect(&cast, &PortalScreenCast::failed, &context, [&](ScreenCastError error, const QString& detail) {
        result.error = error;
        result.detail = detail;
        answered = true;
    });
    cast.start(request);
    pumpUntil([&] { return answered; });
    return result;
}

void FrameCollector::streamFrame(const StreamFrame& frame)
{
    std::lock_guard lock(mutex_);
    latest_ = frame;
    // Damage is kept for each frame, while latest_ holds only the newest picture.
    damage_.append({frame.sequence, frame.damage});
}

void FrameCollector::streamFormat(QSize size)
{
    std::lock_guard lock(mutex_);
    formats_.append(size);
}

void FrameCollector::streamEnded(const QString& reason)
{
    std::lock_guard lock(mutex_);
    ended_ = reason;
}

StreamFrame FrameCollector::latest() const
{
    std::lock_guard lock(mutex_);
    return latest_;
}

quint64 FrameCollector::count() const
{
    std::lock_guard lock(mutex_);
    // The newest frame's sequence number, not a tally of the calls received.
    return latest_.sequence;
}

QList<QSize> FrameCollector::formats() const
{
    std::lock_guard lock(mutex_);
    return formats_;
}

std::optional<QString> FrameCollector::ended() const
{
    std::lock_guard lock(mutex_);
    return ended_;
}

QList<QList<QRect>> FrameCollector::damageAfter(quint64 sequence) const
{
    std::lock_guard lock(mutex_);
    QList<QList<QRect>> result;
    for (const auto& [frameSequence, damage] : damage_) {
        if (frameSequence > sequence)
            result.append(damage);
    }
    return result;
}

// The waits handle Qt's events meanwhile: the portal's answers and the
// test's own windows need the event loop.
bool FrameCollector::waitForFrameAfter(quint64 sequence, const std::function<bool(const StreamFrame&)>& accept,
                                       int timeoutMs) const
{
    return pumpUntil(
        [&] {
            // One copy, so that the sequence and the picture belong to the same frame, and accept
            // runs without the lock. Only the newest frame is looked at: a match that is replaced
            // between two polls goes unseen.
            const StreamFrame frame = latest();
            return frame.sequence > sequence && (!accept || accept(frame));
        },
        timeoutMs);
}

// Each new frame starts the quiet time again: with quietMs at 200 and a single frame after 150 ms,
// it returns true after about 350 ms.
bool FrameCollector::waitForQuiet(int quietMs, int timeoutMs) const
{
    QElapsedTimer total, quiet;
    total.start();
    quiet.start();
    quint64 seen = count();
    while (total.elapsed() < timeoutMs) {
        // Until a frame comes or the quiet time is over.
        pumpUntil([&] { return count() != seen || quiet.elapsed() >= quietMs; }, timeoutMs);
        const quint64 now = count();
        // Checked before the quiet time, so a frame that arrives just as that time runs out still
        // restarts it.
        if (now != seen) {
            seen = now;
            quiet.restart();
        } else if (quiet.elapsed() >= quietMs) {
            return true;
        }
    }
    return false;
}

bool FrameCollector::waitForEnd(int timeoutMs) const
{
    return pumpUntil([&] { return ended().has_value(); }, timeoutMs);
}

// Any failure returns early and leaves address_ empty.
PrivateBus::PrivateBus()
{
    const QString config = dir_.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                              "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                              "<busconfig><type>session</type><listen>unix:path=%1</listen>"
                              "<auth>EXTERNAL</auth><servicedir>%2</servicedir>"
                              "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                              "<allow eavesdrop=\"true\"/><allow own=\"*\"/>"
                              "</policy></busconfig>\n")
                   .arg(dir_.filePath(QStringLiteral("bus")), dir_.path())
                   .toUtf8());
    file.close();
    // Without forking, the child of daemon_ is the bus itself, so terminate() reaches it. The
    // address goes to standard output, where the wait below picks it up.
    daemon_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                                                  QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    if (!daemon_.waitForStarted(kDeadlineMs) || !daemon_.waitForReadyRead(kDeadlineMs))
        return;
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
}
PrivateBus::~PrivateBus()
{
    // Qt keeps named connections until they are dropped by name. Only these two names are dropped
    // here; a connection opened under another name stays registered.
    QDBusConnection::disconnectFromBus(QStringLiteral("tamrow-private"));
    QDBusConnection::disconnectFromBus(QStringLiteral("tamrow-private-owner"));
    daemon_.terminate();
    // Asks first and kills only at the deadline, then waits once more so that the process has
    // ended before daemon_ and dir_ are destroyed.
    if (!daemon_.waitForFinished(kDeadlineMs))
        daemon_.kill();
    daemon_.waitForFinished(kDeadlineMs);
}
// Qt returns the existing connection when the name is already in use, so separate clients need
// different names.
QDBusConnection PrivateBus::connect(const QString& name) const
{
    return QDBusConnection::connectToBus(address_, name);
}

} // namespace wayland_test

// Helpers for the tests that run in the headless Wayland session
// (scripts/wayland-session.sh, started by run_session.sh): waiting while Qt
// handles events, the compositor's own screenshot, a grant from the real
// portal and a sink that keeps what a stream delivers.
#pragma once

#include "support/waits.h"

#include "platform/wayland/pipewire_stream.h"
#include "platform/wayland/portal_screencast.h"

#include <QDBusConnection>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>
#include <optional>

namespace wayland_test {

// The tests' shared deadline and wait for a condition.
using testwait::kDeadlineMs;
using testwait::pumpUntil;

// Runs a tool to its end (bounded); its exit code, -1 when it did not run or end.
int run(const QString& program, const QStringList& arguments, QString* output = nullptr);
// The compositor's screenshot of the whole output (grim), opaque RGB32;
// null on failure.
QImage compositorScreenshot();
// The number of pixels that differ between two images of one size; -1 when
// the sizes differ.
qint64 differingPixels(const QImage& a, const QImage& b);

// A session bus of our own that activates nothing (so no portal is there
// unless a test puts one there); stopped by its PID.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;
    QDBusConnection connect(const QString& name) const;
    // The address for DBUS_SESSION_BUS_ADDRESS; empty when it did not start.
    const QString& address() const { return address_; }

private:
    QTemporaryDir dir_;
    QProcess daemon_;
    QString address_;
};

struct GrantResult {
    std::optional<ScreenCastGrant> grant;
    std::optional<ScreenCastError> error;
    QString detail;
};
// Asks `cast` for a screen cast and waits for the answer.
GrantResult requestCast(PortalScreenCast& cast, const ScreenCastRequest& request = {});

// Keeps what a stream delivers; safe to read from the test's thread.
class FrameCollector : public StreamSink {
public:
    void streamFrame(const StreamFrame& frame) override;
    void streamFormat(QSize size) override;
    void streamEnded(const QString& reason) override;

    // The newest frame; its sequence is 0 before the first.
    StreamFrame latest() const;
    quint64 count() const;
    QList<QSize> formats() const;
    std::optional<QString> ended() const;
    // Every frame after `sequence`: their damage, in order.
    QList<QList<QRect>> damageAfter(quint64 sequence) const;

    // Waits until a frame after `sequence` satisfies `accept` (or any, when
    // no test is given); false at the deadline.
    bool waitForFrameAfter(quint64 sequence, const std::function<bool(const StreamFrame&)>& accept = {},
                           int timeoutMs = kDeadlineMs) const;
    // Waits until no frame has come for `quietMs`; false when frames still
    // come at the deadline.
    bool waitForQuiet(int quietMs, int timeoutMs = kDeadlineMs) const;
    bool waitForEnd(int timeoutMs = kDeadlineMs) const;

private:
    mutable std::mutex mutex_;
    StreamFrame latest_;
    QList<std::pair<quint64, QList<QRect>>> damage_;
    QList<QSize> formats_;
    std::optional<QString> ended_;
};

} // namespace wayland_test

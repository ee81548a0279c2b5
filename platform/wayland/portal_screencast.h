// A screen cast granted by the desktop portal (org.freedesktop.portal.ScreenCast).
//
// The portal's calls answer through a Request object's Response signal;
// this class follows CreateSession, SelectSources, Start and
// OpenPipeWireRemote one after the other, each asynchronous, on the thread
// that owns it (which needs an event loop; the GUI thread only relays a few
// small D-Bus messages). The frames then come through PipeWireStream.
#pragma once

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QVariantMap>

class QDBusPendingCallWatcher;
class QDBusServiceWatcher;

// The portal's source types, as bit flags.
enum ScreenCastSourceType : quint32 { kScreenCastMonitor = 1, kScreenCastWindow = 2 };

// How the pointer reaches us: not at all, drawn into the pictures, or as
// the stream's cursor metadata.
enum class ScreenCastCursor : quint32 { Hidden = 1, Embedded = 2, Metadata = 4 };

enum class ScreenCastError {
    PortalMissing,     // no portal, or one without screen casting
    SourceUnavailable, // the portal offers none of the source types asked for
    Refused,           // the user said no
    Failed,            // the portal could not do it, or went away on the way
    Closed,            // the portal closed the session before the grant
};

struct ScreenCastRequest {
    quint32 sourceTypes = kScreenCastMonitor;
    bool multiple = false;
    // The pointer as metadata where the portal offers it when
    // `cursorMetadata` (the recorder draws it itself, as on X11), else
    // embedded where offered, else hidden.
    bool cursorMetadata = true;
    // From an earlier grant: lets the desktop grant again without asking.
    QString restoreToken;
};

struct ScreenCastSource {
    quint32 nodeId = 0;
    quint32 sourceType = 0;
    QSize size;      // invalid when the portal does not say
    QPoint position; // of a monitor in the desktop, when said
};

struct ScreenCastGrant {
    QList<ScreenCastSource> sources;
    // The PipeWire remote the sources' nodes are reached through.
    QDBusUnixFileDescriptor remote;
    // Keep it with the settings and pass it to the next request; empty when
    // the portal gives none.
    QString restoreToken;
    ScreenCastCursor cursor = ScreenCastCursor::Hidden;
};

class PortalScreenCast : public QObject {
    Q_OBJECT
public:
    // `service` is the portal's bus name (another only in tests).
    explicit PortalScreenCast(const QDBusConnection& bus = QDBusConnection::sessionBus(),
                              const QString& service = QStringLiteral("org.freedesktop.portal.Desktop"),
                              QObject* parent = nullptr);
    // Closes the session.
    ~PortalScreenCast() override;

    // Asks for a screen cast: `granted` or `failed` follows, once, from the
    // event loop (never from inside this call). One at a time: a start while
    // one runs or a grant is held fails at once with Failed.
    void start(const ScreenCastRequest& request);
    // Ends the session (the portal stops its streams); no signal follows.
    void close();
    // Between start and close (or a failure, or the portal's closing).
    bool busy() const { return step_ != Step::Idle; }

signals:
    void granted(const ScreenCastGrant& grant);
    void failed(ScreenCastError error, const QString& detail);
    // The portal (or the desktop) ended a granted session.
    void closed();

private slots:
    void onResponse(uint code, const QVariantMap& results);
    void onSessionClosed(const QVariantMap& details);
    void onPortalGone();

private:
    enum class Step { Idle, Probing, CreatingSession, SelectingSources, Starting, Opening, Granted };

    void probed(const QVariantMap& properties);
    void selectSources();
    void startCast();
    void openRemote();
    // Calls a ScreenCast method that answers through a Request; the
    // Response arrives at onResponse. `options` gets the handle token.
    void callWithRequest(const QString& method, QList<QVariant> arguments, QVariantMap options);
    void watch(QDBusPendingCallWatcher* watcher, void (PortalScreenCast::*onReply)(QDBusPendingCallWatcher*));
    void requestSent(QDBusPendingCallWatcher* watcher);
    void remoteOpened(QDBusPendingCallWatcher* watcher);
    void listenToRequest(const QString& path);
    void stopListeningToRequest();
    void fail(ScreenCastError error, const QString& detail);
    void reset();
    QString nextToken();

    QDBusConnection bus_;
    QString service_;
    QDBusServiceWatcher* portalWatcher_ = nullptr;
    Step step_ = Step::Idle;
    ScreenCastRequest request_;
    quint32 version_ = 0;
    quint32 availableSources_ = 0;
    quint32 availableCursors_ = 0;
    ScreenCastCursor cursor_ = ScreenCastCursor::Hidden;
    QString requestPath_;
    QString sessionPath_;
    ScreenCastGrant grant_;
    // Counts starts, so that the answer of an abandoned one is ignored.
    quint64 generation_ = 0;
};

Q_DECLARE_METATYPE(ScreenCastGrant)
Q_DECLARE_METATYPE(ScreenCastError)

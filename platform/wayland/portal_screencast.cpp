/*
 * Drives a screen cast from request to PipeWire descriptor as a chain of asynchronous D-Bus calls,
 * with step_ naming the link being waited for. start() probes the portal's properties; then each
 * Response reaches onResponse, which stores the results and sends the next call, until
 * remoteOpened emits the grant. Every refusal or error on the way runs through fail(), which
 * clears the state before it signals. generation_ ties replies and timers to the attempt that made
 * them, so whatever arrives after a reset is dropped.
 */
#include "platform/wayland/portal_screencast.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QTimer>

#include <atomic>

namespace {

// Every portal method is called on this one object; requests and sessions get object paths of
// their own.
const QString kObjectPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kScreenCast = QStringLiteral("org.freedesktop.portal.ScreenCast");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
const QString kSession = QStringLiteral("org.freedesktop.portal.Session");

// The portal's Response codes.
constexpr uint kResponseSuccess = 0;
// Reported as Refused; any other non-zero code becomes Failed.
constexpr uint kResponseCancelled = 1;

// A (ii) structure of a stream's properties.
bool readPair(const QVariant& value, int& first, int& second)
{
    // A missing property is an invalid QVariant and ends here, leaving both numbers untouched, so
    // the caller keeps its defaults.
    if (!value.canConvert<QDBusArgument>())
        return false;
    // The const matters: QDBusArgument overloads beginStructure() and its kin, and only the const
    // versions read.
    const QDBusArgument argument = value.value<QDBusArgument>();
    argument.beginStructure();
    argument >> first >> second;
    argument.endStructure();
    return true;
}

// Start's "streams": a(ua{sv}).
QList<ScreenCastSource> readStreams(const QVariant& value)
{
    // A value of another type gives an empty list, which onResponse treats as a failed cast.
    QList<ScreenCastSource> sources;
    if (!value.canConvert<QDBusArgument>())
        return sources;
    const QDBusArgument argument = value.value<QDBusArgument>();
    argument.beginArray();
    // Each element is a node id followed by a property map; both must be read in that order,
    // inside the structure, before the next element can be reached.
    while (!argument.atEnd()) {
        ScreenCastSource source;
        QVariantMap properties;
        argument.beginStructure();
        argument >> source.nodeId >> properties;
        argument.endStructure();
        int a = 0, b = 0;
        if (readPair(properties.value(QStringLiteral("size")), a, b))
            source.size = QSize(a, b);
        if (readPair(properties.value(QStringLiteral("position")), a, b))
            source.position = QPoint(a, b);
        // Stays 0 when the portal does not name the type.
        source.sourceType = properties.value(QStringLiteral("source_type")).toUInt();
        sources.append(source);
    }
    argument.endArray();
    return sources;
}

} // namespace

PortalScreenCast::PortalScreenCast(const QDBusConnection& bus, const QString& service, QObject* parent)
    : QObject(parent), bus_(bus), service_(service)
{
    // Lets the signals carry these types through queued connections, as between threads.
    qRegisterMetaType<ScreenCastGrant>();
    qRegisterMetaType<ScreenCastError>();
    // A portal that leaves the bus sends neither a Response nor Closed, so its going has to be
    // watched separately.
    portalWatcher_ = new QDBusServiceWatcher(service_, bus_, QDBusServiceWatcher::WatchForUnregistration, this);
    connect(portalWatcher_, &QDBusServiceWatcher::serviceUnregistered, this, &PortalScreenCast::onPortalGone);
}

PortalScreenCast::~PortalScreenCast()
{
    // Ends the session without emitting anything.
    close();
}

void PortalScreenCast::start(const ScreenCastRequest& request)
{
    // The rejection must not go through fail(), which would close the cast that is running or
    // granted; it only emits, and leaves the state alone.
    if (step_ != Step::Idle) {
        const quint64 generation = generation_;
        // Deferred so that the signal comes after start() has returned. A close() in between
        // changes generation_ and silences it.
        QTimer::singleShot(0, this, [this, generation] {
            if (generation == generation_)
                emit failed(ScreenCastError::Failed, QStringLiteral("a screen cast is already asked for or granted"));
        });
        return;
    }
    request_ = request;
    grant_ = ScreenCastGrant();
    // From here on, callbacks that captured an earlier number do nothing.
    ++generation_;
    step_ = Step::Probing;
    // The step is already Probing, so busy() is true until the deferred failure resets it.
    if (!bus_.isConnected()) {
        const quint64 generation = generation_;
        QTimer::singleShot(0, this, [this, generation] {
            if (generation == generation_)
                fail(ScreenCastError::PortalMissing, QStringLiteral("no session bus"));
        });
        return;
    }
    // One GetAll brings the version and both masks of offered modes in a single round trip.
    QDBusMessage message = QDBusMessage::createMethodCall(
        service_, kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
    message << kScreenCast;
    // Only an activatable or running portal answers; anything else is a
    // desktop without screen casting.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message), this);
    const quint64 generation = generation_;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, generation](QDBusPendingCallWatcher* call) {
        // Runs before the generation check, so that the watcher of an abandoned call is freed too.
        // It is deleted later because its own signal is still being delivered.
        call->deleteLater();
        if (generation != generation_)
            return;
        QDBusPendingReply<QVariantMap> reply = *call;
        if (reply.isError()) {
            fail(ScreenCastError::PortalMissing,
                 QStringLiteral("%1: %2").arg(reply.error().name(), reply.error().message()));
            return;
        }
        probed(reply.value());
    });
}

void PortalScreenCast::probed(const QVariantMap& properties)
{
    // A property missing from the map reads as 0, which is why version 0 below means that there is
    // no such interface.
    version_ = properties.value(QStringLiteral("version")).toUInt();
    availableSources_ = properties.value(QStringLiteral("AvailableSourceTypes")).toUInt();
    availableCursors_ = properties.value(QStringLiteral("AvailableCursorModes")).toUInt();
    if (version_ == 0) {
        fail(ScreenCastError::PortalMissing, QStringLiteral("the portal has no screen casting"));
        return;
    }
    // One common bit is enough: a request for 3 (monitor and window) at a portal offering 1 goes
    // on with monitors alone.
    if ((availableSources_ & request_.sourceTypes) == 0) {
        fail(ScreenCastError::SourceUnavailable, QStringLiteral("the portal offers source types %1, not %2")
                                                     .arg(availableSources_)
                                                     .arg(request_.sourceTypes));
        return;
    }
    step_ = Step::CreatingSession;
    // Two different tokens go along: this one names the session, and callWithRequest adds another
    // for the request.
    callWithRequest(QStringLiteral("CreateSession"), {}, {{QStringLiteral("session_handle_token"), nextToken()}});
}

void PortalScreenCast::selectSources()
{
    step_ = Step::SelectingSources;
    // The modes are single bits: with availableCursors_ at 3, Hidden and Embedded are offered, so
    // a wish for metadata ends at Embedded.
    const auto offered = [this](ScreenCastCursor mode) { return (availableCursors_ & quint32(mode)) != 0; };
    if (request_.cursorMetadata && offered(ScreenCastCursor::Metadata))
        cursor_ = ScreenCastCursor::Metadata;
    else if (offered(ScreenCastCursor::Embedded))
        cursor_ = ScreenCastCursor::Embedded;
    else if (offered(ScreenCastCursor::Metadata))
        cursor_ = ScreenCastCursor::Metadata;
    else
        cursor_ = ScreenCastCursor::Hidden;
    // Only source types the portal offers are named, hence the mask; probed() made sure that it is
    // not 0.
    QVariantMap options{
        {QStringLiteral("types"), QVariant::fromValue<quint32>(availableSources_ & request_.sourceTypes)},
        {QStringLiteral("multiple"), request_.multiple},
    };
    // A portal that lists no cursor modes is not sent the option; cursor_ is Hidden in that case.
    if (availableCursors_ != 0)
        options.insert(QStringLiteral("cursor_mode"), QVariant::fromValue<quint32>(quint32(cursor_)));
    // Version 4 keeps the grant: persist_mode 2 lasts until revoked.
    if (version_ >= 4) {
        options.insert(QStringLiteral("persist_mode"), QVariant::fromValue<quint32>(2));
        if (!request_.restoreToken.isEmpty())
            options.insert(QStringLiteral("restore_token"), request_.restoreToken);
    }
    callWithRequest(QStringLiteral("SelectSources"), {QVariant::fromValue(QDBusObjectPath(sessionPath_))}, options);
}

void PortalScreenCast::startCast()
{
    // The step is set before the call, since onResponse goes by it to know which answer it holds.
    step_ = Step::Starting;
    callWithRequest(QStringLiteral("Start"), {QVariant::fromValue(QDBusObjectPath(sessionPath_)), QString()}, {});
}

void PortalScreenCast::openRemote()
{
    step_ = Step::Opening;
    QDBusMessage message =
        QDBusMessage::createMethodCall(service_, kObjectPath, kScreenCast, QStringLiteral("OpenPipeWireRemote"));
    // This method has no Request object: the descriptor comes in the reply itself, so the call
    // goes straight to watch() and remoteOpened.
    message << QVariant::fromValue(QDBusObjectPath(sessionPath_)) << QVariantMap();
    watch(new QDBusPendingCallWatcher(bus_.asyncCall(message), this), &PortalScreenCast::remoteOpened);
}

void PortalScreenCast::callWithRequest(const QString& method, QList<QVariant> arguments, QVariantMap options)
{
    const QString token = nextToken();
    options.insert(QStringLiteral("handle_token"), token);
    // The Request's path is known before the call: listening first, no
    // Response can come before we are there to hear it.
    QString sender = bus_.baseService().mid(1);
    // The portal builds the path from the caller's unique name without its colon and with dots
    // replaced: ":1.42" becomes "1_42".
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    listenToRequest(QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token));
    QDBusMessage message = QDBusMessage::createMethodCall(service_, kObjectPath, kScreenCast, method);
    // The options map is the last argument of each of these methods, after whatever the caller
    // passed.
    arguments.append(options);
    message.setArguments(arguments);
    // The reply only names the Request or reports an error; the results come later, in onResponse.
    watch(new QDBusPendingCallWatcher(bus_.asyncCall(message), this), &PortalScreenCast::requestSent);
}

void PortalScreenCast::watch(QDBusPendingCallWatcher* watcher,
                             void (PortalScreenCast::*onReply)(QDBusPendingCallWatcher*))
{
    // Captured by value now and compared when the reply comes, so a close() or a new start() in
    // between leaves onReply uncalled.
    const quint64 generation = generation_;
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, generation, onReply](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                if (generation == generation_)
                    (this->*onReply)(call);
            });
}

void PortalScreenCast::requestSent(QDBusPendingCallWatcher* call)
{
    QDBusPendingReply<QDBusObjectPath> reply = *call;
    // A call that failed outright gets no Response, so the attempt has to end here.
    if (reply.isError()) {
        fail(ScreenCastError::Failed, QStringLiteral("%1: %2").arg(reply.error().name(), reply.error().message()));
        return;
    }
    // Portals before version 0.9 chose the path themselves.
    if (reply.value().path() != requestPath_)
        listenToRequest(reply.value().path());
}

void PortalScreenCast::onResponse(uint code, const QVariantMap& results)
{
    // A Request answers once, so its subscription is dropped before the next step sets up another.
    stopListeningToRequest();
    if (code == kResponseCancelled) {
        fail(ScreenCastError::Refused, QStringLiteral("the screen cast was refused"));
        return;
    }
    if (code != kResponseSuccess) {
        fail(ScreenCastError::Failed, QStringLiteral("the portal ended the request (response %1)").arg(code));
        return;
    }
    // The signal does not say which method it answers; step_ does.
    switch (step_) {
    case Step::CreatingSession:
        sessionPath_ = results.value(QStringLiteral("session_handle")).toString();
        if (sessionPath_.isEmpty()) {
            fail(ScreenCastError::Failed, QStringLiteral("the portal made no session"));
            return;
        }
        // Subscribed as soon as the path is known, so that a session closed before the grant is
        // noticed as well.
        bus_.connect(service_, sessionPath_, kSession, QStringLiteral("Closed"), this,
                     SLOT(onSessionClosed(QVariantMap)));
        selectSources();
        break;
    case Step::SelectingSources:
        startCast();
        break;
    case Step::Starting:
        grant_.sources = readStreams(results.value(QStringLiteral("streams")));
        grant_.restoreToken = results.value(QStringLiteral("restore_token")).toString();
        // The mode asked for in selectSources, handed on so that the receiver knows whether it
        // must draw the pointer.
        grant_.cursor = cursor_;
        if (grant_.sources.isEmpty()) {
            fail(ScreenCastError::Failed, QStringLiteral("the portal granted no stream"));
            return;
        }
        openRemote();
        break;
    default:
        break;
    }
}

void PortalScreenCast::remoteOpened(QDBusPendingCallWatcher* call)
{
    QDBusPendingReply<QDBusUnixFileDescriptor> reply = *call;
    // A reply without error may still carry no usable descriptor, so both are checked.
    if (reply.isError() || !reply.value().isValid()) {
        fail(ScreenCastError::Failed, QStringLiteral("no PipeWire remote: %1").arg(reply.error().message()));
        return;
    }
    grant_.remote = reply.value();
    // Set before the signal: from now on a closing session is reported by closed() and no longer
    // by failed().
    step_ = Step::Granted;
    emit granted(grant_);
}

void PortalScreenCast::onSessionClosed(const QVariantMap& details)
{
    (void)details;
    if (step_ == Step::Granted) {
        // reset() and not close(), as the session is already gone and needs no Close call.
        reset();
        emit closed();
    } else if (step_ != Step::Idle) {
        fail(ScreenCastError::Closed, QStringLiteral("the portal closed the session"));
    }
}

void PortalScreenCast::onPortalGone()
{
    if (step_ == Step::Granted) {
        reset();
        emit closed();
    } else if (step_ != Step::Idle) {
        fail(ScreenCastError::Failed, QStringLiteral("the portal went away"));
    }
}

void PortalScreenCast::listenToRequest(const QString& path)
{
    // One request is listened to at a time; replacing the path without this would leave the old
    // subscription behind.
    stopListeningToRequest();
    requestPath_ = path;
    bus_.connect(service_, requestPath_, kRequest, QStringLiteral("Response"), this,
                 SLOT(onResponse(uint, QVariantMap)));
}

void PortalScreenCast::stopListeningToRequest()
{
    if (requestPath_.isEmpty())
        return;
    bus_.disconnect(service_, requestPath_, kRequest, QStringLiteral("Response"), this,
                    SLOT(onResponse(uint, QVariantMap)));
    requestPath_.clear();
}

void PortalScreenCast::fail(ScreenCastError error, const QString& detail)
{
    // The state is Idle again before the signal goes out, so a slot may call start() directly.
    close();
    emit failed(error, detail);
}

void PortalScreenCast::close()
{
    // The call needs sessionPath_, which reset() clears, so it is sent first. Its reply is not
    // awaited.
    if (!sessionPath_.isEmpty() && bus_.isConnected()) {
        bus_.asyncCall(QDBusMessage::createMethodCall(service_, sessionPath_, kSession, QStringLiteral("Close")));
    }
    reset();
}

void PortalScreenCast::reset()
{
    stopListeningToRequest();
    if (!sessionPath_.isEmpty()) {
        bus_.disconnect(service_, sessionPath_, kSession, QStringLiteral("Closed"), this,
                        SLOT(onSessionClosed(QVariantMap)));
        sessionPath_.clear();
    }
    // Drops this object's hold on the PipeWire descriptor; copies given out with granted() keep it
    // open.
    grant_ = ScreenCastGrant();
    step_ = Step::Idle;
    // Makes the pending replies and timers of the ended attempt stale, even if no new start()
    // follows.
    ++generation_;
}

QString PortalScreenCast::nextToken()
{
    // Unique in the process: the portal may still hold the session of an
    // object of ours that closed a moment ago.
    static std::atomic<quint64> tokens{0};
    // The process id keeps programs apart and the shared counter keeps objects apart: process 4711
    // gets "tamrow_4711_1", then "tamrow_4711_2".
    return QStringLiteral("tamrow_%1_%2").arg(QCoreApplication::applicationPid()).arg(++tokens);
}

/*
 * Offers global hotkeys through the desktop portal's GlobalShortcuts interface over D-Bus.
 * Registrations are kept locally, and a change to them schedules one rebinding, which closes the
 * old session, creates a new one and binds the full list to it. Both portal calls are answered by
 * a Response signal on a request object, and the current step decides what that answer means. Once
 * a session exists, its Activated signals are matched by shortcut id and passed to the registered
 * receiver. A generation counter, raised whenever a session is closed, keeps late replies from
 * disturbing its successor.
 */
#include "platform/wayland/portal_hotkeys.h"

#include "platform/wayland/shortcut_trigger.h"
#include "platform/wayland/wayland_texts.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDebug>
#include <QTimer>

#include <atomic>

namespace {

const QString kObjectPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kGlobalShortcuts = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
const QString kSession = QStringLiteral("org.freedesktop.portal.Session");

// Other codes mean the user cancelled or the request ended in some other way.
constexpr uint kResponseSuccess = 0;

// One shortcut of BindShortcuts: (sa{sv}).
struct Shortcut {
    QString id;
    QVariantMap properties;
};

// Writes the fields in the order of the (sa{sv}) signature; the reading operator below must keep
// the same order.
QDBusArgument& operator<<(QDBusArgument& argument, const Shortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, Shortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(Shortcut)

namespace {

// Process id plus a running number, so tokens do not repeat within the process: the first ends in
// _1, the next in _2.
QString nextToken()
{
    static std::atomic<quint64> tokens{0};
    return QStringLiteral("tamrow_keys_%1_%2").arg(QCoreApplication::applicationPid()).arg(++tokens);
}

// The ids of BindShortcuts' answer ("shortcuts": a(sa{sv})) with the
// triggers the desktop gave them.
QStringList boundShortcuts(const QVariant& value)
{
    QStringList bound;
    // A missing or differently typed result gives an empty list, which only affects the log line.
    if (!value.canConvert<QDBusArgument>())
        return bound;
    const QDBusArgument argument = value.value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        Shortcut shortcut;
        // Reading an element also advances the argument, which is what brings the loop to its end.
        argument >> shortcut;
        bound << QStringLiteral("%1=%2").arg(
            shortcut.id, shortcut.properties.value(QStringLiteral("trigger_description")).toString());
    }
    argument.endArray();
    return bound;
}

// The session's handle: a string on older portals, an object path on newer.
QString objectPath(const QVariant& value)
{
    // The exact type is compared as well, because canConvert alone also accepts values that merely
    // convert to a path.
    if (value.canConvert<QDBusObjectPath>() && value.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

} // namespace

// The types are registered before a call can carry them, as QtDBus cannot marshal an unregistered
// type. Activated is connected once for the object's lifetime; onActivated sorts out which session
// a signal belongs to.
PortalHotkeys::PortalHotkeys(const QDBusConnection& bus, const QString& service, QObject* parent)
    : QObject(parent), bus_(bus), service_(service)
{
    qDBusRegisterMetaType<Shortcut>();
    qDBusRegisterMetaType<QList<Shortcut>>();
    bus_.connect(service_, kObjectPath, kGlobalShortcuts, QStringLiteral("Activated"), this,
                 SLOT(onActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
}

PortalHotkeys::~PortalHotkeys()
{
    closeSession();
}

void PortalHotkeys::askOffered(const QDBusConnection& bus, const QString& service, QObject* context,
                               std::function<void(bool offered)> answer)
{
    if (!bus.isConnected()) {
        // Answers from the event loop even when the result is known at once, so the callback does
        // not run before this function has returned.
        QTimer::singleShot(0, context, [answer = std::move(answer)] { answer(false); });
        return;
    }
    QDBusMessage message = QDBusMessage::createMethodCall(
        service, kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    message << kGlobalShortcuts << QStringLiteral("version");
    // The watcher belongs to context, so if context is destroyed first, the answer is never
    // called.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [answer = std::move(answer)](QDBusPendingCallWatcher* call) {
                         call->deleteLater();
                         const QDBusMessage reply = call->reply();
                         // An error reply, an empty one or version 0 all count as not offered.
                         answer(reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
                                && reply.arguments().first().value<QDBusVariant>().variant().toUInt() > 0);
                     });
}

// Returns an id at once, before the desktop has agreed to anything. A later refusal by the portal
// is only logged, and the registration stays in place.
int PortalHotkeys::registerHotkey(WindowHandle owner, HotkeyReceiver* receiver, int modifiers, int virtualKey)
{
    const ShortcutTrigger shortcut = shortcutTrigger(modifiers, virtualKey);
    if (shortcut.id.isEmpty() || !receiver)
        return hotkey::kFailedId;
    // The portal reports activations by shortcut id alone, so two registrations with the same one
    // could not be told apart. The second is refused, whoever owns it.
    for (const auto& [id, registration] : registrations_)
        if (registration.shortcutId == shortcut.id)
            return hotkey::kFailedId;
    const int id = nextId_++;
    registrations_[id] = Registration{owner, receiver, shortcut.id, shortcut.trigger};
    scheduleBind();
    return id;
}

bool PortalHotkeys::hasKey(int modifiers, int virtualKey) const
{
    return !shortcutTrigger(modifiers, virtualKey).id.isEmpty();
}

// An id is removed only for the owner that registered it; an unknown id or another owner changes
// nothing.
bool PortalHotkeys::unregisterHotkey(WindowHandle owner, int id)
{
    const auto found = registrations_.find(id);
    if (found == registrations_.end() || found->second.owner != owner)
        return false;
    registrations_.erase(found);
    scheduleBind();
    return true;
}

// Gathers the changes of one event loop turn: three registrations in a row lead to a single bind
// with all three, not three sessions.
void PortalHotkeys::scheduleBind()
{
    if (bindPending_)
        return;
    bindPending_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before binding, so that a change made from then on schedules another round.
        bindPending_ = false;
        bind();
    });
}

// Starts over with a new session each time, because the portal lets a session bind its shortcuts
// only once. With no registrations left, closing the old session is all there is to do.
void PortalHotkeys::bind()
{
    closeSession();
    if (registrations_.empty())
        return;
    step_ = Step::CreatingSession;
    callWithRequest(QStringLiteral("CreateSession"), {}, {{QStringLiteral("session_handle_token"), nextToken()}});
}

// Second step, reached from onResponse once sessionPath_ is known. It sends the registrations as
// they are now, including those added while the session was being created.
void PortalHotkeys::bindShortcuts()
{
    step_ = Step::Binding;
    QList<Shortcut> shortcuts;
    for (const auto& [id, registration] : registrations_) {
        QVariantMap properties;
        properties.insert(QStringLiteral("description"), wayland_text::shortcutDescription(registration.shortcutId));
        // Only a preference: the desktop or the user may assign a different key.
        properties.insert(QStringLiteral("preferred_trigger"), registration.trigger);
        shortcuts.append(Shortcut{registration.shortcutId, properties});
    }
    callWithRequest(QStringLiteral("BindShortcuts"),
                    {QVariant::fromValue(QDBusObjectPath(sessionPath_)), QVariant::fromValue(shortcuts), QString()},
                    {});
}

// Shared by both portal calls. The options map is appended as the last argument, which is where
// both methods expect it.
void PortalHotkeys::callWithRequest(const QString& method, QList<QVariant> arguments, QVariantMap options)
{
    const QString token = nextToken();
    options.insert(QStringLiteral("handle_token"), token);
    // The Request's path is known before the call: listening first, no
    // Response can come before we are there to hear it.
    QString sender = bus_.baseService().mid(1);
    // The portal derives the path from the caller's bus name without its colon: :1.42 becomes
    // 1_42.
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    listenToRequest(QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token));
    QDBusMessage message = QDBusMessage::createMethodCall(service_, kObjectPath, kGlobalShortcuts, method);
    arguments.append(options);
    message.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message), this);
    // Remembered so that the reply can be recognised as outdated if the session has been closed in
    // the meantime.
    const quint64 generation = generation_;
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, generation, method](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                if (generation != generation_)
                    return;
                QDBusPendingReply<QDBusObjectPath> reply = *call;
                if (reply.isError()) {
                    warn(QStringLiteral("%1: %2: %3").arg(method, reply.error().name(), reply.error().message()));
                    // Also stops listening for the Response, which will not come after a failed
                    // call. The registrations remain, so the next change tries again.
                    closeSession();
                } else if (reply.value().path() != requestPath_) {
                    // Portals before version 0.9 chose the path themselves.
                    listenToRequest(reply.value().path());
                }
            });
}

void PortalHotkeys::onResponse(uint code, const QVariantMap& results)
{
    // A request answers once. Letting go of it first leaves requestPath_ free for the request that
    // bindShortcuts may start below.
    stopListeningToRequest();
    if (code != kResponseSuccess) {
        warn(QStringLiteral("the portal ended the request (response %1)").arg(code));
        closeSession();
        return;
    }
    switch (step_) {
    case Step::CreatingSession:
        // Stored before bindShortcuts runs, which passes this path to the portal.
        sessionPath_ = objectPath(results.value(QStringLiteral("session_handle")));
        if (sessionPath_.isEmpty()) {
            warn(QStringLiteral("the portal made no session"));
            closeSession();
            return;
        }
        bindShortcuts();
        break;
    case Step::Binding:
        step_ = Step::Bound;
        qInfo().noquote() << "tamrow: global shortcuts bound by the desktop:"
                          << boundShortcuts(results.value(QStringLiteral("shortcuts"))).join(QStringLiteral(", "));
        break;
    case Step::Idle:
    case Step::Bound:
        break;
    }
}

void PortalHotkeys::onActivated(const QDBusObjectPath& session, const QString& shortcutId, qulonglong,
                                const QVariantMap&)
{
    // Signals from a session already replaced can still arrive, and those of other sessions may
    // too; both are dropped here.
    if (sessionPath_.isEmpty() || session.path() != sessionPath_)
        return;
    for (const auto& [id, registration] : registrations_) {
        if (registration.shortcutId == shortcutId) {
            // Returning right after the call means the loop does not touch registrations_ again,
            // which the receiver may have changed by unregistering.
            registration.receiver->notify(id, 0);
            return;
        }
    }
}

// Only one request is followed at a time, so the previous connection is dropped first.
void PortalHotkeys::listenToRequest(const QString& path)
{
    stopListeningToRequest();
    requestPath_ = path;
    bus_.connect(service_, requestPath_, kRequest, QStringLiteral("Response"), this,
                 SLOT(onResponse(uint, QVariantMap)));
}

void PortalHotkeys::stopListeningToRequest()
{
    if (requestPath_.isEmpty())
        return;
    bus_.disconnect(service_, requestPath_, kRequest, QStringLiteral("Response"), this,
                    SLOT(onResponse(uint, QVariantMap)));
    requestPath_.clear();
}

// Brings everything back to idle from any step, also when nothing is open. The Close call is sent
// without waiting for its answer.
void PortalHotkeys::closeSession()
{
    stopListeningToRequest();
    if (!sessionPath_.isEmpty() && bus_.isConnected())
        bus_.asyncCall(QDBusMessage::createMethodCall(service_, sessionPath_, kSession, QStringLiteral("Close")));
    sessionPath_.clear();
    step_ = Step::Idle;
    // Makes replies to calls from before this point compare unequal and be ignored.
    ++generation_;
}

void PortalHotkeys::warn(const QString& what) const
{
    qWarning().noquote() << "tamrow: the global shortcuts portal:" << what;
}

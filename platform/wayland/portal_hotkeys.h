// Global hot keys through the desktop's GlobalShortcuts portal
// (org.freedesktop.portal.GlobalShortcuts, offered by KDE Plasma): the
// program's keys are bound in a portal session of their own, and the
// portal's Activated signal delivers a press.
//
// Registration answers at once (the interface is synchronous): the keys
// registered in one turn of the event loop are bound together afterwards, in
// a new session (the portal binds a session's shortcuts once); the desktop
// may ask the user about them and may give them other keys. A desktop
// without the portal gets NoHotkeys instead (see ProbedHotkeys).
#pragma once

#include "platform/hotkeys.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <map>

class PortalHotkeys : public QObject, public HotkeyService {
    Q_OBJECT
public:
    // `service` is the portal's bus name (another only in tests).
    explicit PortalHotkeys(const QDBusConnection& bus = QDBusConnection::sessionBus(),
                           const QString& service = QStringLiteral("org.freedesktop.portal.Desktop"),
                           QObject* parent = nullptr);
    // Closes the session: the desktop lets the keys go.
    ~PortalHotkeys() override;

    // Asks whether the portal on `bus` has the GlobalShortcuts interface,
    // without waiting: `answer` runs later in the event loop (unless
    // `context` is gone), false also for a portal that gives no answer
    // within the bus's own time limit (the program runs meanwhile).
    static void askOffered(const QDBusConnection& bus, const QString& service, QObject* context,
                           std::function<void(bool offered)> answer);

    // Fails (hotkey::kFailedId) for a key the portal cannot be asked for and
    // for a combination registered already.
    int registerHotkey(WindowHandle owner, HotkeyReceiver* receiver, int modifiers, int virtualKey) override;
    bool unregisterHotkey(WindowHandle owner, int id) override;
    // Every change binds the session anew, and the desktop may ask.
    bool takesKeysForAMoment() const override { return false; }
    // Letters, digits and F-keys, with any modifiers (shortcut_trigger.h).
    bool hasKey(int modifiers, int virtualKey) const override;

private slots:
    void onResponse(uint code, const QVariantMap& results);
    void onActivated(const QDBusObjectPath& session, const QString& shortcutId, qulonglong timestamp,
                     const QVariantMap& options);

private:
    enum class Step { Idle, CreatingSession, Binding, Bound };

    struct Registration {
        WindowHandle owner = 0;
        HotkeyReceiver* receiver = nullptr;
        QString shortcutId;
        QString trigger;
    };

    void scheduleBind();
    void bind();
    void bindShortcuts();
    void callWithRequest(const QString& method, QList<QVariant> arguments, QVariantMap options);
    void listenToRequest(const QString& path);
    void stopListeningToRequest();
    void closeSession();
    void warn(const QString& what) const;

    QDBusConnection bus_;
    QString service_;
    std::map<int, Registration> registrations_;
    int nextId_ = 1;
    bool bindPending_ = false;
    Step step_ = Step::Idle;
    QString requestPath_;
    QString sessionPath_;
    // Counts sessions, so that the answer meant for a closed one is ignored.
    quint64 generation_ = 0;
};

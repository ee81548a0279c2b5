// The hot keys of a Wayland session: the desktop's GlobalShortcuts portal
// where it has one, else none. Whether it has one is asked of the portal
// without waiting for the answer (a slow or absent portal would hold the
// window still): until the answer, every registration fails as with no hot
// keys; then the chosen service takes over and the program is told to
// register its keys anew.
#pragma once

#include "platform/hotkeys.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class ProbedHotkeys : public QObject, public HotkeyService {
    Q_OBJECT
public:
    // `service` is the portal's bus name (another only in tests).
    explicit ProbedHotkeys(const QDBusConnection& bus = QDBusConnection::sessionBus(),
                           const QString& service = QStringLiteral("org.freedesktop.portal.Desktop"),
                           QObject* parent = nullptr);
    ~ProbedHotkeys() override;

    int registerHotkey(WindowHandle owner, HotkeyReceiver* receiver, int modifiers, int virtualKey) override;
    bool unregisterHotkey(WindowHandle owner, int id) override;
    bool takesKeysForAMoment() const override;
    bool hasKey(int modifiers, int virtualKey) const override;
    void onServiceChanged(std::function<void()> changed) override;

    // Whether the answer came (tests).
    bool answered() const { return chosen_ != nullptr; }

private:
    void choose(bool portalOffered);

    QDBusConnection bus_;
    QString service_;
    std::unique_ptr<HotkeyService> chosen_; // null until the portal answered
    std::function<void()> changed_;
};

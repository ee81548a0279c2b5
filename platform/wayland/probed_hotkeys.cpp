/*
 * Forwards the hot key calls to a service chosen once the portal has answered. Until then chosen_
 * is null and each call gives its failing answer, so no id is handed out that the later service
 * would not know.
 */
#include "platform/wayland/probed_hotkeys.h"

#include "platform/portable/no_hotkeys.h"
#include "platform/wayland/portal_hotkeys.h"

#include <QDebug>

ProbedHotkeys::ProbedHotkeys(const QDBusConnection& bus, const QString& service, QObject* parent)
    : QObject(parent), bus_(bus), service_(service)
{
    // The answer comes from the event loop, so the owner still has time to call onServiceChanged
    // after constructing this object.
    PortalHotkeys::askOffered(bus_, service_, this, [this](bool offered) { choose(offered); });
}

ProbedHotkeys::~ProbedHotkeys() = default;

void ProbedHotkeys::choose(bool portalOffered)
{
    if (portalOffered) {
        qInfo().noquote() << "tamrow: the hot keys come through the desktop's global-shortcuts portal";
        chosen_ = std::make_unique<PortalHotkeys>(bus_, service_);
    } else {
        qInfo().noquote() << "tamrow: the desktop has no global-shortcuts portal: no hot keys"
                             " (bind \"tamrow --toggle\" to a key instead)";
        chosen_ = std::make_unique<NoHotkeys>();
    }
    // Called after chosen_ is set, because the callback is expected to register keys at once and
    // those calls must reach the new service.
    if (changed_)
        changed_();
}

int ProbedHotkeys::registerHotkey(WindowHandle owner, HotkeyReceiver* receiver, int modifiers, int virtualKey)
{
    return chosen_ ? chosen_->registerHotkey(owner, receiver, modifiers, virtualKey) : hotkey::kFailedId;
}

bool ProbedHotkeys::unregisterHotkey(WindowHandle owner, int id)
{
    return chosen_ && chosen_->unregisterHotkey(owner, id);
}

bool ProbedHotkeys::takesKeysForAMoment() const
{
    return chosen_ ? chosen_->takesKeysForAMoment() : false;
}

bool ProbedHotkeys::hasKey(int modifiers, int virtualKey) const
{
    return chosen_ && chosen_->hasKey(modifiers, virtualKey);
}

void ProbedHotkeys::onServiceChanged(std::function<void()> changed)
{
    changed_ = std::move(changed);
}

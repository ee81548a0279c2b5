// The notification-area (tray) icon.
#pragma once

#include <QIcon>
#include <QString>
#include <functional>

class QMenu;

namespace tray {
constexpr int kLeftClick = 1;
constexpr int kRightClick = 3;
} // namespace tray

class TrayService {
public:
    virtual ~TrayService() = default;
    // Installs the icon; each mouse event on it calls `onEvent` with its kind
    // (tray::kLeftClick, tray::kRightClick, others for anything else).
    virtual void install(const QIcon& icon, const QString& tip, std::function<void(int kind)> onEvent) = 0;
    virtual void remove() = 0;
    // Change what the installed icon shows; nothing without an icon.
    virtual void setIcon(const QIcon& icon) = 0;
    virtual void setTip(const QString& tip) = 0;
    // Whether the installed icon can be clicked: true once install() has put
    // it into a running notification area, false without a tray host.
    virtual bool available() const = 0;
    // `changed` runs (on the GUI thread, from the event loop) whenever
    // available() may have changed: a tray host came or went.
    virtual void onAvailabilityChanged(std::function<void()> changed) = 0;
    // Opens `menu` as a popup at the pointer.
    virtual void popupMenu(QMenu* menu) = 0;
};

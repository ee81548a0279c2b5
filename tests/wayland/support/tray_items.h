// Reading StatusNotifierItems from the session bus, as a tray host would:
// the watcher's list, an item's properties, its tool tip and icon.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace wayland_test {

// A property read through the bus, waiting while Qt handles events (the
// item answering may be this very process).
std::optional<QVariant> busProperty(const QString& service, const QString& path, const QString& interface,
                                    const QString& name);
// The items the session's StatusNotifierWatcher lists ("SERVICE/PATH" or
// "SERVICE").
QStringList registeredTrayItems();
// The bus name of a listed item.
QString trayItemService(const QString& item);
// The process that owns a bus name; 0 when unknown.
qint64 busNameOwnerPid(const QString& service);

struct TrayTip {
    QString title, text;
};
// The item's ToolTip, (sa(iiay)ss); nothing when it cannot be read.
std::optional<TrayTip> trayItemTip(const QString& service);
// The item's IconPixmap, a(iiay), as its bytes; empty when it cannot be read.
QByteArray trayItemIcon(const QString& service);

} // namespace wayland_test

/*
 * Asks the session bus for tray items and decodes the replies into Qt types. The list, tool tip
 * and icon readers all go through one property call, which returns an empty optional on a timeout
 * or a D-Bus error; each reader turns that into its own empty result. A caller takes an entry from
 * the list, cuts it down to its bus name and passes that name to the tip or icon reader.
 */
#include "support/tray_items.h"

#include "support/cast_support.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QDBusVariant>

namespace wayland_test {

namespace {

// Items are read at this path only; a path in the watcher's entry is not used.
const QString kItemPath = QStringLiteral("/StatusNotifierItem");
const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");

// An a(iiay) of icon pixmaps, read from `argument`, appended to `out`.
void readPixmaps(const QDBusArgument& argument, QByteArray* out)
{
    // Reading moves the argument's cursor, so the array is consumed even when `out` is null;
    // otherwise the fields after it could not be read.
    argument.beginArray();
    while (!argument.atEnd()) {
        int width = 0, height = 0;
        QByteArray pixels;
        argument.beginStructure();
        argument >> width >> height >> pixels;
        argument.endStructure();
        if (out)
            out->append(pixels);
    }
    argument.endArray();
}

} // namespace

std::optional<QVariant> busProperty(const QString& service, const QString& path, const QString& interface,
                                    const QString& name)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    message << interface << name;
    QDBusPendingCallWatcher call(QDBusConnection::sessionBus().asyncCall(message));
    if (!pumpUntil([&] { return call.isFinished(); }))
        return std::nullopt;
    QDBusPendingReply<QDBusVariant> reply = call;
    if (reply.isError())
        return std::nullopt;
    return reply.value().variant();
}

QStringList registeredTrayItems()
{
    const auto items =
        busProperty(QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("/StatusNotifierWatcher"),
                    QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("RegisteredStatusNotifierItems"));
    // An unanswered watcher and an empty list look the same here.
    return items ? items->toStringList() : QStringList();
}

QString trayItemService(const QString& item)
{
    // ":1.52/StatusNotifierItem" gives ":1.52"; an entry without a slash comes back whole.
    return item.section(QLatin1Char('/'), 0, 0);
}

qint64 busNameOwnerPid(const QString& service)
{
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    if (!bus)
        return 0;
    const QDBusReply<uint> pid = bus->servicePid(service);
    return pid.isValid() ? qint64(pid.value()) : 0;
}

std::optional<TrayTip> trayItemTip(const QString& service)
{
    const auto value = busProperty(service, kItemPath, kItemInterface, QStringLiteral("ToolTip"));
    // QtDBus hands over a structure still marshalled, as a QDBusArgument; a value of another type
    // counts as unreadable.
    if (!value || !value->canConvert<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument argument = value->value<QDBusArgument>();
    QString iconName;
    TrayTip tip;
    argument.beginStructure();
    argument >> iconName;
    // The pixmaps sit between icon name and title, so they are skipped here.
    readPixmaps(argument, nullptr);
    argument >> tip.title >> tip.text;
    argument.endStructure();
    return tip;
}

QByteArray trayItemIcon(const QString& service)
{
    const auto value = busProperty(service, kItemPath, kItemInterface, QStringLiteral("IconPixmap"));
    QByteArray bytes;
    if (value && value->canConvert<QDBusArgument>())
        readPixmaps(value->value<QDBusArgument>(), &bytes);
    return bytes;
}

} // namespace wayland_test

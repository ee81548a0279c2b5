// The tray on Wayland: with the session's StatusNotifierWatcher on the bus,
// Qt's tray icon becomes a StatusNotifierItem that the watcher lists, whose
// tip can be read from the bus, and that leaves the list when hidden.
#include "support/app_fixture.h"
#include "support/cast_support.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <gtest/gtest.h>

#include <optional>

using namespace wayland_test;

// Qt 6.4's tray item on D-Bus leaves 181 bytes behind inside QtDBus once
// shown and hidden (the allocation's stack ends in QtDBus, no frame of
// ours); left out of the leak check of this program only.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libQt6DBus.so\n";
}

namespace {

// A property read through the bus, waiting while Qt handles events (the
// item answering is this very process).
std::optional<QVariant> property(const QString& service, const QString& path, const QString& interface,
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

QStringList registeredItems()
{
    const auto items =
        property(QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("/StatusNotifierWatcher"),
                 QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("RegisteredStatusNotifierItems"));
    return items ? items->toStringList() : QStringList();
}

// The title of an item's ToolTip, (sa(iiay)ss): icon name, icon pixmaps,
// title, text.
QString toolTipTitle(const QVariant& value)
{
    const QDBusArgument argument = value.value<QDBusArgument>();
    QString iconName, title, text;
    argument.beginStructure();
    argument >> iconName;
    argument.beginArray();
    while (!argument.atEnd()) {
        int width = 0, height = 0;
        QByteArray pixels;
        argument.beginStructure();
        argument >> width >> height >> pixels;
        argument.endStructure();
    }
    argument.endArray();
    argument >> title >> text;
    argument.endStructure();
    return title;
}

TEST(TrayOnWayland, ItemIsListedWithItsTipAndLeavesWhenHidden)
{
    testApplication();
    ASSERT_TRUE(QSystemTrayIcon::isSystemTrayAvailable()) << "the watcher on the bus was not taken for a tray";
    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::red);
    QSystemTrayIcon icon{QIcon(pixmap)};
    icon.setToolTip(QStringLiteral("Tamrow"));
    icon.show();
    ASSERT_TRUE(pumpUntil([] { return registeredItems().size() == 1; })) << "the item never registered";
    const QString item = registeredItems().first();
    const QString service = item.section(QLatin1Char('/'), 0, 0);
    const auto tip = property(service, QStringLiteral("/StatusNotifierItem"),
                              QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("ToolTip"));
    ASSERT_TRUE(tip) << "no ToolTip on " << item.toStdString();
    EXPECT_EQ(toolTipTitle(*tip), QStringLiteral("Tamrow"));
    icon.hide();
    EXPECT_TRUE(pumpUntil([] { return registeredItems().isEmpty(); })) << "the hidden item stayed listed";
}

} // namespace

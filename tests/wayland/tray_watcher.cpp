// The tray on Wayland: with the session's StatusNotifierWatcher on the bus,
// Qt's tray icon becomes a StatusNotifierItem that the watcher lists, whose
// tip can be read from the bus, and that leaves the list when hidden.
#include "support/app_fixture.h"
#include "support/cast_support.h"
#include "support/tray_items.h"

#include <QPixmap>
#include <QSystemTrayIcon>
#include <gtest/gtest.h>

using namespace wayland_test;

// Qt 6.4's tray item on D-Bus leaves 181 bytes behind inside QtDBus once
// shown and hidden (the allocation's stack ends in QtDBus, no frame of
// ours); left out of the leak check of this program only.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libQt6DBus.so\n";
}

namespace {

TEST(TrayOnWayland, ItemIsListedWithItsTipAndLeavesWhenHidden)
{
    testApplication();
    ASSERT_TRUE(QSystemTrayIcon::isSystemTrayAvailable()) << "the watcher on the bus was not taken for a tray";
    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::red);
    QSystemTrayIcon icon{QIcon(pixmap)};
    icon.setToolTip(QStringLiteral("Tamrow"));
    icon.show();
    ASSERT_TRUE(pumpUntil([] { return registeredTrayItems().size() == 1; })) << "the item never registered";
    const QString item = registeredTrayItems().first();
    const auto tip = trayItemTip(trayItemService(item));
    ASSERT_TRUE(tip) << "no ToolTip on " << item.toStdString();
    EXPECT_EQ(tip->title, QStringLiteral("Tamrow"));
    icon.hide();
    EXPECT_TRUE(pumpUntil([] { return registeredTrayItems().isEmpty(); })) << "the hidden item stayed listed";
}

} // namespace

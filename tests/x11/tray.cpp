// The tray icon in a real notification area (trayer, started by ./test before
// the program): left and right clicks reach the handler as kinds 1 and 3.
#include "platform/desktop_services.h"
#include "support/app_fixture.h"
#include "support/desktop_support.h"

#include <QPixmap>
#include <QSystemTrayIcon>
#include <gtest/gtest.h>

namespace {

TEST(Tray, LeftAndRightClicksOnTheIconReachTheHandler)
{
    testApplication();
    ASSERT_TRUE(QSystemTrayIcon::isSystemTrayAvailable()) << "no tray host on this desktop";
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::blue);
    std::vector<int> kinds;
    DesktopTray tray;
    EXPECT_FALSE(tray.available());
    tray.install(QIcon(pixmap), QStringLiteral("Tamrow"), [&](int kind) { kinds.push_back(kind); });
    EXPECT_TRUE(tray.available());

    // The icon's place is known once the tray host has embedded it.
    ASSERT_TRUE(desktop::pumpUntil([&] { return tray.geometry().isValid() && !tray.geometry().isEmpty(); }));
    desktop::pumpFor(300);
    EXPECT_EQ(tray.toolTip(), QStringLiteral("Tamrow"));
    const QPoint centre = tray.geometry().center();
    const QStringList move{"mousemove", QString::number(centre.x()), QString::number(centre.y())};

    ASSERT_TRUE(desktop::xdotool(move + QStringList{"click", "1"}));
    ASSERT_TRUE(desktop::pumpUntil([&] { return !kinds.empty(); }));
    EXPECT_EQ(kinds, std::vector<int>{tray::kLeftClick});

    kinds.clear();
    ASSERT_TRUE(desktop::xdotool(move + QStringList{"click", "3"}));
    ASSERT_TRUE(desktop::pumpUntil([&] { return !kinds.empty(); }));
    desktop::pumpFor(200);
    EXPECT_EQ(kinds, std::vector<int>{tray::kRightClick});

    tray.remove();
    tray.remove();  // twice is harmless
    EXPECT_FALSE(tray.available());
}

} // namespace

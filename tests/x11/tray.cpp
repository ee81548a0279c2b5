// The tray icon in a real notification area (trayer, started by ./test before
// the program): left and right clicks reach the handler as kinds 1 and 3.
#include "platform/qt/desktop_services.h"
#include "support/app_fixture.h"
#include "support/desktop_support.h"
#include "support/waits.h"

#include <QImage>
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
    // The host may still move it while it lays out its panel: it is in place
    // once the screen shows its blue where its geometry says.
    QImage blue(4, 4, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(testwait::pumpUntil(
        [&] {
            const QRect now = tray.geometry();
            return now.isValid() && !now.isEmpty() && desktop::screenShows(blue, now.center() - QPoint(2, 2));
        },
        5000));
    EXPECT_EQ(tray.toolTip(), QStringLiteral("Tamrow"));
    const QPoint centre = tray.geometry().center();
    const QStringList move{"mousemove", QString::number(centre.x()), QString::number(centre.y())};

    ASSERT_TRUE(desktop::xdotool(move + QStringList{"click", "1"}));
    ASSERT_TRUE(testwait::pumpUntil([&] { return !kinds.empty(); }));
    EXPECT_EQ(kinds, std::vector<int>{tray::kLeftClick});

    kinds.clear();
    ASSERT_TRUE(desktop::xdotool(move + QStringList{"click", "3"}));
    ASSERT_TRUE(testwait::pumpUntil([&] { return !kinds.empty(); }));
    // A left click after it is the sentinel: once it is in, a second
    // notification of the right click would have come before it.
    ASSERT_TRUE(desktop::xdotool(QStringList{"click", "1"}));
    ASSERT_TRUE(testwait::pumpUntil([&] { return kinds.size() >= 2 && kinds.back() == tray::kLeftClick; }));
    EXPECT_EQ(kinds, (std::vector<int>{tray::kRightClick, tray::kLeftClick}));

    tray.remove();
    tray.remove(); // twice is harmless
    EXPECT_FALSE(tray.available());
}

} // namespace

// Qt-only desktop services, and the native platform on a Qt platform without
// X11 (these tests run offscreen): it must degrade, never crash.
#include "platform/desktop_services.h"
#include "platform/platform.h"
#include "support/app_fixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(Filters, DescriptionPatternPairsBecomeQtFilters)
{
    struct Case {
        const char* given;
        const char* expected;
    };
    for (const Case& c : {
             // A description that names its patterns already is taken as it is.
             Case{"动画文件(*.gif)|*.gif", "动画文件(*.gif)"},
             Case{"JPG文件(*.jpg)|*.jpg|PNG文件(*.png)|*.png|所有文件(*.*)|*.*",
                  "JPG文件(*.jpg);;PNG文件(*.png);;所有文件(*.*)"},
             Case{"图片(*.jpg;*.png)|*.jpg;*.png", "图片(*.jpg;*.png) (*.jpg *.png)"},
             Case{"动画文件(*.png)|*.gif", "动画文件(*.png) (*.gif)"},
             Case{"JPG|*.jpg|ICO|*.ico|所有文件|*.*", "JPG (*.jpg);;ICO (*.ico);;所有文件 (*.*)"},
             Case{"图片|*.jpg;*.ico", "图片 (*.jpg *.ico)"},
             Case{"", ""},
             Case{"odd|*.a|dangling", "odd (*.a)"},
         })
        EXPECT_EQ(toQtFilter(QString::fromUtf8(c.given)).toStdString(), c.expected) << c.given;
}

TEST(NativePlatformWithoutX11, ServicesDegradeGracefully)
{
    testApplication();
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    std::unique_ptr<NativePlatform> native = makeNativePlatform();
    const Platform services = native->services();
    ASSERT_NE(services.screen, nullptr);
    ASSERT_NE(services.hotkeys, nullptr);

    struct Receiver : HotkeyReceiver {
        void notify(int, int) override {}
    } receiver;
    EXPECT_EQ(services.hotkeys->registerHotkey(1, &receiver, hotkey::kModNone, hotkey::kVkF1), hotkey::kFailedId);
    EXPECT_FALSE(services.hotkeys->unregisterHotkey(1, 1));

    ScreenService& screen = *services.screen;
    const Picture shot = screen.snapshotScreen();
    EXPECT_TRUE(picture::isOurFormat(shot));
    EXPECT_EQ(picture::width(shot), screen.screenWidth());
    EXPECT_EQ(picture::height(shot), screen.screenHeight());
    const QImage beyond =
        picture::view(screen.snapshotRect(CaptureRect{screen.screenWidth() - 2, 0, screen.screenWidth() + 3, 2}, 2));
    ASSERT_EQ(beyond.size(), QSize(5, 2));
    EXPECT_EQ(beyond.pixel(4, 1), 0xFF000000u);
    EXPECT_EQ(picture::width(screen.snapshotRect(CaptureRect{3, 3, 3, 3}, 2)), 0);
    EXPECT_EQ(screen.windowUnderMouse(), 0u);
    CaptureRect rect;
    EXPECT_FALSE(screen.getWindowRect(1, rect));
    EXPECT_FALSE(screen.captureMouse(1));
    EXPECT_FALSE(screen.releaseMouse());
}

// The pictures folder of the user the program runs for, under whatever home
// the environment names; home itself while there is no Pictures folder.
TEST(PicturesFolder, IsPicturesWhenItExistsElseHome)
{
    testApplication();
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    DesktopFiles files;

    EXPECT_EQ(files.picturesFolder(), home.path());
    QDir().mkpath(home.path() + QStringLiteral("/Pictures"));
    EXPECT_EQ(files.picturesFolder(), home.path() + QStringLiteral("/Pictures"));

    qputenv("HOME", oldHome);
    if (oldConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
}

} // namespace

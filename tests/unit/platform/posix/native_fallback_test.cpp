// The native platform on a Qt platform without X11 (these tests run
// offscreen): it runs on the fallback services and must degrade, never crash.
#include "platform/picture.h"
#include "platform/platform.h"
#include "support/app_fixture.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

// Builds the native platform under Qt's offscreen plugin and goes through its hotkey and screen
// services in turn. Requests that cannot be met must return their failure values, while snapshots
// must still be well-formed pictures of the reported size. The application is set up first, since
// the platform name and the services are asked for after it.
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
    // The rectangle runs from two pixels before the right edge to three past it, five in all, so
    // column 4 is off the screen and must be opaque black.
    const QImage beyond =
        picture::view(screen.snapshotRect(CaptureRect{screen.screenWidth() - 2, 0, screen.screenWidth() + 3, 2}, 2));
    ASSERT_EQ(beyond.size(), QSize(5, 2));
    EXPECT_EQ(beyond.pixel(4, 1), 0xFF000000u);
    // Equal edges enclose nothing, which gives a picture of width 0.
    EXPECT_EQ(picture::width(screen.snapshotRect(CaptureRect{3, 3, 3, 3}, 2)), 0);
    EXPECT_EQ(screen.windowUnderMouse(), 0u);
    CaptureRect rect;
    EXPECT_FALSE(screen.getWindowRect(1, rect));
    EXPECT_FALSE(screen.captureMouse(1));
    EXPECT_FALSE(screen.releaseMouse());
}

} // namespace

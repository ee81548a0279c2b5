// The Win32 services on a real (Wine) desktop: snapshots of the primary
// screen, black beyond it; the outer rectangle of a window; hot keys that
// another registration holds are refused and left out.
#include "platform/picture.h"
#include "platform/platform.h"
#include "support/app_fixture.h"
#include "support/waits.h"

#include <QGuiApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <windows.h>

namespace {

// Waits (processing events) until the window is on the screen.
bool waitForShown(QWidget& window)
{
    return testwait::pumpUntil([&] { return IsWindowVisible(reinterpret_cast<HWND>(window.winId())) != 0; });
}

struct Receiver : HotkeyReceiver {
    void notify(int, int) override {}
};

class Win32Services : public ::testing::Test {
protected:
    void SetUp() override
    {
        testApplication();
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("windows"));
        native_ = makeNativePlatform();
        services_ = native_->services();
    }

    std::unique_ptr<NativePlatform> native_;
    Platform services_;
};

TEST_F(Win32Services, SnapshotsCoverThePrimaryScreenAndAreBlackBeyondIt)
{
    ScreenService& screen = *services_.screen;
    ASSERT_EQ(screen.screenWidth(), GetSystemMetrics(SM_CXSCREEN));
    const Picture shot = screen.snapshotScreen();
    ASSERT_EQ(picture::width(shot), screen.screenWidth());
    ASSERT_EQ(picture::height(shot), screen.screenHeight());
    for (quint32 pixel : {picture::view(shot).pixel(0, 0), picture::view(shot).pixel(5, 5)})
        EXPECT_EQ(pixel >> 24, 0xFFu) << "opaque pixels";

    const int w = screen.screenWidth();
    const QImage edge = picture::view(screen.snapshotRect(CaptureRect{w - 2, 0, w + 3, 2}, 2));
    ASSERT_EQ(edge.size(), QSize(5, 2));
    EXPECT_EQ(edge.pixel(0, 0), picture::view(shot).pixel(w - 2, 0));
    EXPECT_EQ(edge.pixel(4, 1), 0xFF000000u);
    EXPECT_EQ(picture::width(screen.snapshotRect(CaptureRect{3, 3, 3, 3}, 2)), 0);
}

TEST_F(Win32Services, WindowRectIsTheOuterRectangleOfTheTopLevelWindow)
{
    QWidget window;
    window.setGeometry(120, 140, 300, 200);
    window.show();
    ASSERT_TRUE(waitForShown(window));
    CaptureRect rect;
    ASSERT_TRUE(services_.screen->getWindowRect(WindowHandle(window.winId()), rect));
    RECT outer;
    GetWindowRect(reinterpret_cast<HWND>(window.winId()), &outer);
    EXPECT_EQ(rect, (CaptureRect{outer.left, outer.top, outer.right, outer.bottom}));
    EXPECT_GE(rect.width(), 300);
    EXPECT_FALSE(services_.screen->getWindowRect(0, rect));
}

TEST_F(Win32Services, AHotKeyHeldElsewhereIsRefusedAndTheOthersStay)
{
    QWidget owner;
    owner.show();
    ASSERT_TRUE(waitForShown(owner));
    const WindowHandle handle = WindowHandle(owner.winId());
    Receiver receiver;
    HotkeyService& keys = *services_.hotkeys;
    const int f1 = keys.registerHotkey(handle, &receiver, hotkey::kModNone, hotkey::kVkF1);
    ASSERT_NE(f1, hotkey::kFailedId);
    EXPECT_EQ(keys.registerHotkey(handle, &receiver, hotkey::kModNone, hotkey::kVkF1), hotkey::kFailedId);
    const int f5 = keys.registerHotkey(handle, &receiver, hotkey::kModControl, hotkey::kVkF5);
    EXPECT_NE(f5, hotkey::kFailedId);
    EXPECT_NE(f5, f1);
    EXPECT_TRUE(keys.unregisterHotkey(handle, f1));
    EXPECT_FALSE(keys.unregisterHotkey(handle, f1));
    EXPECT_TRUE(keys.unregisterHotkey(handle, f5));
}

} // namespace

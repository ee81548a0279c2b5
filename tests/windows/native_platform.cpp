// The Win32 services on a real (Wine) desktop: snapshots of the primary
// screen, black beyond it; the outer rectangle of a window; hot keys that
// another registration holds are refused and left out; our own windows'
// rectangles as the desktop draws them and their leaving the screen.
#include "platform/picture.h"
#include "platform/platform.h"
#include "support/app_fixture.h"
#include "support/waits.h"

#include <QGuiApplication>
#include <QWidget>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <windows.h>
#include <dwmapi.h>

namespace {

// Waits (processing events) until the window is on the screen.
bool waitForShown(QWidget& window)
{
    return testwait::pumpUntil([&] { return IsWindowVisible(reinterpret_cast<HWND>(window.winId())) != 0; });
}

struct Receiver : HotkeyReceiver {
    // Nothing to record: these tests check only the results of registering and unregistering, and
    // press no key.
    void notify(int, int) override {}
};

class Win32Services : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application object must exist before the platform name can be queried. A failed
        // assertion here ends SetUp, and GoogleTest then skips the test body.
        testApplication();
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("windows"));
        native_ = makeNativePlatform();
        services_ = native_->services();
    }

    // Declared before services_, which is obtained from it, so it is destroyed after it.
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
    // The top byte of a 0xAARRGGBB pixel is its alpha.
    for (quint32 pixel : {picture::view(shot).pixel(0, 0), picture::view(shot).pixel(5, 5)})
        EXPECT_EQ(pixel >> 24, 0xFFu) << "opaque pixels";

    const int w = screen.screenWidth();
    // The right edge is exclusive: from w - 2 to w + 3 is five columns, two on the screen and
    // three beyond it. Column 0 must therefore match the full snapshot, and column 4 must be
    // opaque black.
    const QImage edge = picture::view(screen.snapshotRect(CaptureRect{w - 2, 0, w + 3, 2}, 2));
    ASSERT_EQ(edge.size(), QSize(5, 2));
    EXPECT_EQ(edge.pixel(0, 0), picture::view(shot).pixel(w - 2, 0));
    EXPECT_EQ(edge.pixel(4, 1), 0xFF000000u);
    // Equal edges enclose nothing, which gives a picture of width 0.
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
    // setGeometry sizes the client area without the frame, so the outer width is 300 or more.
    EXPECT_GE(rect.width(), 300);
    EXPECT_FALSE(services_.screen->getWindowRect(0, rect));
}

// A framed window's rectangle is its visible frame: what the desktop says
// it draws (on Windows 10 and 11 narrower than the outer rectangle, whose
// resize borders are invisible), the outer one where the desktop says
// nothing; no answer for a window that is none.
TEST_F(Win32Services, OwnWindowRectIsTheVisibleFrame)
{
    QWidget window;
    window.setGeometry(120, 140, 300, 200);
    window.show();
    ASSERT_TRUE(waitForShown(window));
    const auto hwnd = reinterpret_cast<HWND>(window.winId());
    CaptureRect rect;
    ASSERT_TRUE(services_.screen->ownWindowRect(WindowHandle(window.winId()), rect));
    RECT expected;
    if (FAILED(DwmGetWindowAttribute(hwnd, DWMWA_EXTENDED_FRAME_BOUNDS, &expected, sizeof expected)))
        GetWindowRect(hwnd, &expected);
    EXPECT_EQ(rect, (CaptureRect{expected.left, expected.top, expected.right, expected.bottom}));
    RECT outer;
    GetWindowRect(hwnd, &outer);
    RECT client;
    GetClientRect(hwnd, &client);
    EXPECT_GE(rect.left, outer.left);
    EXPECT_LE(rect.right, outer.right);
    EXPECT_GE(rect.width(), client.right) << "the client area lies inside the frame";

    CaptureRect untouched{1, 2, 3, 4};
    EXPECT_FALSE(services_.screen->ownWindowRect(0, untouched));
    WindowHandle destroyed = 0;
    {
        QWidget closed;
        closed.show();
        ASSERT_TRUE(waitForShown(closed));
        destroyed = WindowHandle(closed.winId());
    }
    EXPECT_FALSE(services_.screen->ownWindowRect(destroyed, untouched));
    EXPECT_EQ(untouched, (CaptureRect{1, 2, 3, 4}));
}

// The answer comes on the GUI thread, and only once the window is hidden:
// also when asked while the hide is still on its way.
TEST_F(Win32Services, AwaitWindowGoneAnswersOnlyOnceTheWindowIsHidden)
{
    for (const bool hiddenFirst : {true, false}) {
        SCOPED_TRACE(hiddenFirst ? "asked after the hide" : "asked before the hide");
        QWidget window;
        window.setGeometry(200, 200, 160, 120);
        window.show();
        ASSERT_TRUE(waitForShown(window));
        const auto hwnd = reinterpret_cast<HWND>(window.winId());
        int calls = 0;
        bool visibleThen = true;
        bool onGuiThread = false;
        auto gone = [&] {
            ++calls;
            visibleThen = IsWindowVisible(hwnd) != 0;
            onGuiThread = QThread::currentThread() == qApp->thread();
        };
        if (hiddenFirst) {
            window.hide();
            services_.screen->awaitWindowGone(WindowHandle(window.winId()), gone);
        } else {
            services_.screen->awaitWindowGone(WindowHandle(window.winId()), gone);
            QTimer::singleShot(0, &window, [&window] { window.hide(); });
        }
        ASSERT_TRUE(testwait::pumpUntil([&] { return calls > 0; }));
        EXPECT_FALSE(visibleThen);
        EXPECT_TRUE(onGuiThread);
        EXPECT_EQ(calls, 1);
    }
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
    // The first registration plays the other holder: the same combination is refused while f1 is
    // active.
    EXPECT_EQ(keys.registerHotkey(handle, &receiver, hotkey::kModNone, hotkey::kVkF1), hotkey::kFailedId);
    const int f5 = keys.registerHotkey(handle, &receiver, hotkey::kModControl, hotkey::kVkF5);
    EXPECT_NE(f5, hotkey::kFailedId);
    EXPECT_NE(f5, f1);
    EXPECT_TRUE(keys.unregisterHotkey(handle, f1));
    // An id is good for one removal; F5 can still be removed afterwards, so dropping F1 left it
    // registered.
    EXPECT_FALSE(keys.unregisterHotkey(handle, f1));
    EXPECT_TRUE(keys.unregisterHotkey(handle, f5));
}

} // namespace

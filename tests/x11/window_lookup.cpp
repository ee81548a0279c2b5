// Which window lies under the pointer, and its outer rectangle, for framed
// windows of another program; the program's own windows are looked through.
#include "platform/platform.h"
#include "support/app_fixture.h"
#include "support/desktop_support.h"
#include "support/waits.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Checks the platform's window lookup against an independent source: foreign windows are opened,
// the pointer is moved over them, and the screen service's answers are compared with what xwininfo
// reports. A window is identified by its client id even when the pointer is on its title bar,
// while its rectangle is that of the surrounding frame. The fixture's members are initialised in
// declaration order: the application, then the platform, then the screen service reference taken
// from it.
class WindowLookup : public ::testing::Test {
protected:
    WindowLookup() : native(makeNativePlatform()), screen(*native->services().screen) {}

    // A failed assertion in here ends only this helper; the calling test runs on.
    void pointAt(QPoint at) { ASSERT_TRUE(desktop::movePointer(at)); }

    // The oracle: the frame window's geometry from xwininfo, right/bottom exclusive.
    static CaptureRect frameRect(const desktop::ForeignWindow& window)
    {
        const QRect r = desktop::xwininfoRect(window.frame());
        // QRect::right() is x + width - 1, so the exclusive edge is computed instead: x 100 with
        // width 300 gives 400, not 399.
        return CaptureRect{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
    }

    QApplication& qapp = testApplication();
    std::unique_ptr<NativePlatform> native;
    ScreenService& screen;
};

TEST_F(WindowLookup, ClientAreaAndTitleBarOfTwoFramedWindows)
{
    desktop::ForeignWindow first(QStringLiteral("tamrow-first"), QPoint(100, 100));
    desktop::ForeignWindow second(QStringLiteral("tamrow-second"), QPoint(700, 400));
    ASSERT_NE(first.client(), 0u);
    ASSERT_NE(second.client(), 0u);
    ASSERT_NE(first.frame(), first.client()) << "openbox frames its windows";

    for (const desktop::ForeignWindow* window : {&first, &second}) {
        const CaptureRect frame = frameRect(*window);
        const QRect client = desktop::xwininfoRect(window->client());
        ASSERT_GT(client.top(), frame.top) << "a title bar above the client area";

        pointAt(client.center());
        EXPECT_EQ(screen.windowUnderMouse(), window->client()) << "client area";

        // Halfway up the title bar: a frame top of 100 and a client top of 120 give y 110.
        pointAt(QPoint(client.center().x(), (frame.top + client.top()) / 2));
        const WindowHandle underTitle = screen.windowUnderMouse();
        EXPECT_EQ(underTitle, window->client()) << "title bar";

        // Starts with an empty rectangle no frame has, so a call that returned true without
        // filling it would fail the comparison.
        CaptureRect rect{-1, -1, -1, -1};
        ASSERT_TRUE(screen.getWindowRect(window->client(), rect));
        EXPECT_EQ(rect, frame) << "outer rectangle with the frame";
        EXPECT_GT(rect.width(), client.width());
        EXPECT_GT(rect.height(), client.height());
    }
}

TEST_F(WindowLookup, OurOwnWindowIsLookedThrough)
{
    desktop::ForeignWindow other(QStringLiteral("tamrow-below"), QPoint(300, 300));
    const QRect client = desktop::xwininfoRect(other.client());

    QWidget ours;
    ours.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    ours.setGeometry(client.adjusted(-20, -40, 20, 20));
    ours.show();
    // Until ours is really on the screen, the lookup would find the other window without having
    // looked through anything.
    ASSERT_TRUE(testwait::pumpUntil([&] { return desktop::isViewable(quint32(ours.winId())); }));
    ASSERT_TRUE(desktop::settleWindowManager());

    pointAt(client.center());
    EXPECT_EQ(screen.windowUnderMouse(), other.client());

    // Over ours where nothing else lies below: none at all, never ours.
    pointAt(ours.mapToGlobal(QPoint(2, 2)) + QPoint(0, 0));
    const WindowHandle under = screen.windowUnderMouse();
    EXPECT_NE(under, WindowHandle(ours.winId()));
}

TEST_F(WindowLookup, EmptyDesktopGivesNoWindowAndUnknownWindowNoRectangle)
{
    pointAt(QPoint(1500, 100));
    EXPECT_EQ(screen.windowUnderMouse(), 0u);
    CaptureRect rect{1, 2, 3, 4};
    EXPECT_FALSE(screen.getWindowRect(0, rect));
    EXPECT_FALSE(screen.getWindowRect(0x7FFFFFF0u, rect));
    // A failed lookup must leave the caller's rectangle as it was.
    EXPECT_EQ(rect, (CaptureRect{1, 2, 3, 4}));
}

TEST_F(WindowLookup, RectangleReachesBeyondTheScreen)
{
    desktop::ForeignWindow window(QStringLiteral("tamrow-edge"), QPoint(200, 200));
    const int w = screen.screenWidth();
    // Asks for a place 60 pixels short of the right screen edge, x 1860 on a width of 1920, and 30
    // above the top.
    ASSERT_TRUE(desktop::xdotool({"windowmove", QString::number(window.client()), QString::number(w - 60), "-30"}));
    ASSERT_TRUE(testwait::pumpUntil([&] { return frameRect(window).right > w && frameRect(window).top < 0; }))
        << "the window manager kept the window on the screen";
    const CaptureRect frame = frameRect(window);

    CaptureRect rect;
    ASSERT_TRUE(screen.getWindowRect(window.client(), rect));
    EXPECT_EQ(rect, frame);
    EXPECT_LT(rect.top, 0);
}

} // namespace

// Opacity of our own windows without a compositor, as the selection overlay
// uses it, and pointer capture.
#include "platform/qt/drawing_surface.h"
#include "platform/platform.h"
#include "support/app_fixture.h"
#include "support/desktop_support.h"
#include "support/waits.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// An opaque window of one colour: the screen content under the overlay.
class Ground : public QWidget {
public:
    Ground(QRgb colour, const QRect& geometry) : colour_(colour)
    {
        setWindowFlags(Qt::FramelessWindowHint);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setGeometry(geometry);
        show();
        testwait::pumpUntil([this] { return desktop::isViewable(quint32(winId())); });
        QImage solid(size(), QImage::Format_RGB32);
        solid.fill(colour_);
        EXPECT_TRUE(testwait::pumpUntil([&] { return desktop::screenShows(solid, pos()); }));
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(colour_)); }

private:
    QRgb colour_;
};

// Built as the selection overlay is: a frameless top-level window whose whole
// client area is a drawing surface.
class Overlay : public QWidget {
public:
    explicit Overlay(const QRect& geometry)
    {
        setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
        setGeometry(geometry);
        board = new DrawingSurface(this);
        board->move(0, 0);
        board->setSurfaceSize(geometry.width(), geometry.height());
    }
    WindowHandle handle() { return WindowHandle(winId()); }
    DrawingSurface* board = nullptr;
};

int channelDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

QRgb blend(QRgb below, QRgb over, int alpha)
{
    auto mix = [alpha](int b, int o) { return (o * alpha + b * (255 - alpha)) / 255; };
    return qRgb(mix(qRed(below), qRed(over)), mix(qGreen(below), qGreen(over)), mix(qBlue(below), qBlue(over)));
}

class WindowOpacity : public ::testing::Test {
protected:
    WindowOpacity() : native(makeNativePlatform()), screen(*native->services().screen) {}

    QImage shot(const QRect& area)
    {
        return picture::view(
            screen.snapshotRect(CaptureRect{area.x(), area.y(), area.x() + area.width(), area.y() + area.height()}, 2));
    }

    // How many pixels of the capture of `area` are farther than `tolerance`
    // from `expected`.
    int pixelsOff(const QRect& area, QRgb expected, int tolerance = 0)
    {
        const QImage image = shot(area);
        int off = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                off += channelDistance(image.pixel(x, y), expected) > tolerance;
        return off;
    }

    // Waits until the capture of `area` is within `tolerance` of `expected`
    // everywhere; the pixels still off after the wait.
    int pixelsOffOnceSettled(const QRect& area, QRgb expected, int tolerance = 0)
    {
        int off = 0;
        testwait::pumpUntil([&] { return (off = pixelsOff(area, expected, tolerance)) == 0; });
        return off;
    }

    QApplication& qapp = testApplication();
    std::unique_ptr<NativePlatform> native;
    ScreenService& screen;
    const QRgb groundColour = qRgb(40, 90, 200);
    const QRect groundPlace{300, 200, 400, 300};
    const QRect overlayPlace{350, 250, 200, 150};
};

TEST_F(WindowOpacity, PartialAlphaTintsTheRealScreenInARootCapture)
{
    Ground ground(groundColour, groundPlace);
    Overlay overlay(overlayPlace);
    ASSERT_TRUE(screen.setWindowAlpha(overlay.handle(), 100));
    overlay.show();
    ASSERT_TRUE(testwait::pumpUntil([&] { return desktop::isViewable(overlay.handle()); }));

    // The board's white at 100/255 over the ground's blue.
    const QRgb tinted = blend(groundColour, qRgb(255, 255, 255), 100);
    EXPECT_EQ(pixelsOffOnceSettled(overlayPlace, tinted, 2), 0);
    // Drawing on the board shows through the same blend.
    overlay.board->penColour = 255; // red
    overlay.board->drawLine(10, 20, 150, 20);
    overlay.board->repaint();
    const QRgb redTinted = blend(groundColour, qRgb(255, 0, 0), 100);
    QImage image;
    EXPECT_TRUE(testwait::pumpUntil([&] {
        image = shot(overlayPlace);
        return channelDistance(image.pixel(50, 20), redTinted) <= 2;
    }));
    EXPECT_LE(channelDistance(image.pixel(50, 20), redTinted), 2);
    EXPECT_LE(channelDistance(image.pixel(50, 40), tinted), 2);
    // Outside the overlay the screen is untouched.
    EXPECT_EQ(pixelsOff(QRect(groundPlace.x(), groundPlace.y(), 40, 40), groundColour), 0);
}

TEST_F(WindowOpacity, AlphaOneAfterBeingShownLeavesNoTraceInTheNextSnapshot)
{
    Ground ground(groundColour, groundPlace);
    Overlay overlay(overlayPlace);
    screen.setWindowAlpha(overlay.handle(), 100);
    overlay.show();
    ASSERT_TRUE(testwait::pumpUntil([&] { return desktop::isViewable(overlay.handle()); }));
    ASSERT_EQ(pixelsOffOnceSettled(overlayPlace, blend(groundColour, qRgb(255, 255, 255), 100), 2), 0);

    // As the region release does: alpha 1, then at once a snapshot.
    ASSERT_TRUE(screen.setWindowAlpha(overlay.handle(), 1));
    EXPECT_EQ(pixelsOff(overlayPlace, groundColour), 0);

    // Soon it is off the screen altogether, while Qt still counts it shown.
    EXPECT_TRUE(testwait::pumpUntil([&] { return !desktop::isViewable(overlay.handle()); }));
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_EQ(pixelsOff(overlayPlace, groundColour), 0);

    // And back to partial opacity: tinted again.
    screen.setWindowAlpha(overlay.handle(), 100);
    ASSERT_TRUE(testwait::pumpUntil([&] { return desktop::isViewable(overlay.handle()); }));
    EXPECT_EQ(pixelsOffOnceSettled(overlayPlace, blend(groundColour, qRgb(255, 255, 255), 100), 2), 0);
}

TEST_F(WindowOpacity, AlphaZeroOrOneBeforeShowingKeepsTheWindowOffTheScreen)
{
    Ground ground(groundColour, groundPlace);
    for (int alpha : {0, 1}) {
        Overlay overlay(overlayPlace);
        screen.setWindowAlpha(overlay.handle(), 100); // as the overlay's set-up does first
        ASSERT_TRUE(screen.setWindowAlpha(overlay.handle(), alpha));
        overlay.show();
        ASSERT_TRUE(desktop::settleWindowManager());
        EXPECT_TRUE(overlay.isVisible());
        EXPECT_FALSE(desktop::isViewable(overlay.handle())) << alpha;
        EXPECT_EQ(pixelsOff(overlayPlace, groundColour), 0) << alpha;
        // Following a window while invisible: moved and resized, still off the screen.
        overlay.setGeometry(groundPlace.adjusted(10, 10, -10, -10));
        overlay.board->setSurfaceSize(overlay.width(), overlay.height());
        ASSERT_TRUE(desktop::settleWindowManager());
        EXPECT_EQ(pixelsOff(groundPlace.adjusted(10, 10, -10, -10), groundColour), 0) << alpha;
    }
}

TEST_F(WindowOpacity, TranslucentWindowMovedKeepsShowingWhatLiesBelowIt)
{
    Ground ground(groundColour, groundPlace);
    // Half of it will lie beyond the ground window, over the desktop.
    const QRect moved(groundPlace.right() - 99, overlayPlace.y(), 200, 150);
    QImage below;
    ASSERT_TRUE(testwait::pumpUntil([&] {
        below = shot(moved);
        return below.pixel(50, 50) == groundColour;
    })) << std::hex
        << below.pixel(50, 50);
    Overlay overlay(overlayPlace);
    screen.setWindowAlpha(overlay.handle(), 100);
    overlay.show();
    ASSERT_TRUE(testwait::pumpUntil([&] { return desktop::isViewable(overlay.handle()); }));
    overlay.move(moved.topLeft());
    auto offFromBlend = [&] {
        const QImage image = shot(moved);
        int off = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                off += channelDistance(image.pixel(x, y), blend(below.pixel(x, y), qRgb(255, 255, 255), 100)) > 2;
        return off;
    };
    int off = 0;
    testwait::pumpUntil([&] { return (off = offFromBlend()) == 0; });
    EXPECT_EQ(off, 0);
}

TEST_F(WindowOpacity, OtherProgramsWindowsAreRefused)
{
    desktop::ForeignWindow other(QStringLiteral("tamrow-alpha"), QPoint(100, 100));
    EXPECT_FALSE(screen.setWindowAlpha(other.client(), 100));
    EXPECT_FALSE(screen.setWindowAlpha(0, 100));
    EXPECT_FALSE(screen.captureMouse(other.client()));
}

// Records the mouse presses and releases it gets, in global coordinates.
class MouseTarget : public QWidget {
public:
    std::vector<QPoint> presses, releases;

protected:
    void mousePressEvent(QMouseEvent* event) override { presses.push_back(event->globalPosition().toPoint()); }
    void mouseReleaseEvent(QMouseEvent* event) override { releases.push_back(event->globalPosition().toPoint()); }
};

TEST_F(WindowOpacity, CapturedMouseReachesTheWindowAnywhereUntilReleased)
{
    MouseTarget target;
    target.setGeometry(100, 100, 80, 60);
    target.show();
    ASSERT_TRUE(testwait::pumpUntil([&] { return desktop::isViewable(quint32(target.winId())); }));
    ASSERT_TRUE(desktop::settleWindowManager());

    ASSERT_TRUE(screen.captureMouse(WindowHandle(target.winId())));
    ASSERT_TRUE(desktop::xdotool({"mousemove", "900", "700", "click", "1"}));
    ASSERT_TRUE(testwait::pumpUntil([&] { return !target.releases.empty(); }));
    EXPECT_EQ(target.presses.size(), 1u);
    EXPECT_EQ(target.releases.back(), QPoint(900, 700));

    ASSERT_TRUE(screen.releaseMouse());
    EXPECT_FALSE(screen.releaseMouse());
    ASSERT_TRUE(desktop::xdotool({"mousemove", "950", "720", "click", "1"}));
    // A click on the window itself is the sentinel: it comes after any event
    // the click outside could have sent, and is the only one that arrives.
    const QPoint inside = target.mapToGlobal(QPoint(40, 30));
    ASSERT_TRUE(
        desktop::xdotool({"mousemove", QString::number(inside.x()), QString::number(inside.y()), "click", "1"}));
    ASSERT_TRUE(testwait::pumpUntil([&] { return target.releases.size() >= 2; }));
    EXPECT_EQ(target.presses, (std::vector<QPoint>{QPoint(900, 700), inside}));
}

} // namespace

// How a window of ours looks at each opacity: the board blended over the
// frozen screen behind it. Rendered offscreen, so no X server decides.
#include "platform/qt/drawing_surface.h"
#include "platform/qt/window_opacity.h"
#include "support/app_fixture.h"

#include <gtest/gtest.h>

namespace {

// The frozen screen: pixel (x, y) = rgb(x % 256, y % 256, 100).
QImage screenPicture()
{
    QImage image(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, 100));
    return image;
}

int mix(int below, int over, int alpha)
{
    return (over * alpha + below * (255 - alpha)) / 255;
}

class Opacity : public ::testing::Test {
protected:
    Opacity()
    {
        window.setWindowFlags(Qt::FramelessWindowHint);
        window.setGeometry(40, 30, 100, 80);
        board = new DrawingSurface(&window);
        board->setSurfaceSize(60, 80); // leaves 40 columns of the bare window
    }
    void apply(int alpha)
    {
        opacity::apply(
            &window, alpha,
            [&] {
                ++grabs;
                return screenPicture();
            },
            QPoint(0, 0));
    }
    // What the window looks like, as it paints itself.
    QImage look() { return window.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    QApplication& app = testApplication();
    QWidget window;
    DrawingSurface* board = nullptr;
    int grabs = 0;
};

TEST_F(Opacity, PartialAlphaBlendsBoardAndWindowOverTheScreenBehind)
{
    apply(100);
    EXPECT_EQ(grabs, 1);
    EXPECT_EQ(opacity::alphaOf(board), 100);
    window.show();
    board->penColour = 255;
    board->drawLine(0, 10, 59, 10);
    const QImage image = look();
    const QColor windowColour = window.palette().color(window.backgroundRole());

    struct Probe {
        QPoint at;
        QRgb over;
    };
    for (const Probe& p :
         {Probe{{5, 5}, qRgb(255, 255, 255)}, Probe{{20, 10}, qRgb(255, 0, 0)}, Probe{{80, 50}, windowColour.rgb()}}) {
        const QPoint screen = p.at + window.geometry().topLeft();
        const QRgb got = image.pixel(p.at);
        EXPECT_NEAR(qRed(got), mix(screen.x(), qRed(p.over), 100), 2) << p.at.x();
        EXPECT_NEAR(qGreen(got), mix(screen.y(), qGreen(p.over), 100), 2) << p.at.x();
        EXPECT_NEAR(qBlue(got), mix(100, qBlue(p.over), 100), 2) << p.at.x();
    }
}

TEST_F(Opacity, InvisibleShowsTheBareScreenAndOpaqueTheBoardAlone)
{
    apply(100);
    window.show();
    apply(1);
    QImage image = look();
    EXPECT_EQ(image.pixel(5, 5), qRgb(45, 35, 100));
    EXPECT_EQ(image.pixel(90, 70), qRgb(130, 100, 100));

    apply(255);
    image = look();
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 255, 255));
}

TEST_F(Opacity, BackdropIsTakenOnlyWhileTheWindowIsOffTheScreen)
{
    apply(100);
    apply(120); // still off the screen: a fresher one
    EXPECT_EQ(grabs, 2);
    window.show();
    apply(150); // on the screen: kept, never taken through the window itself
    EXPECT_EQ(grabs, 2);
    EXPECT_EQ(opacity::alphaOf(&window), 150);
    window.hide();
    apply(0);
    window.show();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.testAttribute(Qt::WA_DontShowOnScreen)) << "kept off the screen";
    apply(100);
    EXPECT_FALSE(window.testAttribute(Qt::WA_DontShowOnScreen));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(opacity::alphaOf(&window), 100);
    apply(300);
    EXPECT_EQ(opacity::alphaOf(&window), 255);
    apply(-4);
    EXPECT_EQ(opacity::alphaOf(&window), 0);
}

} // namespace

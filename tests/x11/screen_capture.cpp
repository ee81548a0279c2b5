// The X11 screen service against a real X server: sizes, the pointer and
// pixel-exact snapshots of windows with known content.
#include "platform/platform.h"
#include "platform/x11/root_capture.h"
#include "platform/x11/xcb_util.h"
#include "support/app_fixture.h"
#include "support/desktop_support.h"
#include "support/waits.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A frameless window that shows an image pixel for pixel.
class PatternWindow : public QWidget {
public:
    // Returns only after the image was seen on the screen or the wait has failed, so a test can
    // take its snapshot straight after construction.
    PatternWindow(const QImage& image, QPoint at) : image_(image)
    {
        setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        // Qt does not erase the background before paintEvent. That is enough because the window is
        // fixed to the image's size and the image covers all of it.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFixedSize(image.size());
        move(at);
        show();
        testwait::pumpUntil([this] { return isVisible() && desktop::isViewable(quint32(winId())); });
        waitUntilShown();
    }
    // The window keeps the size given at construction, so the new image should have the same size.
    // repaint() paints at once instead of queueing an update.
    void setImage(const QImage& image)
    {
        image_ = image;
        repaint();
        waitUntilShown();
    }
    // Painted and flushed: the screen shows the image where the window is.
    void waitUntilShown()
    {
        // place() is asked again at each poll, so a window that the window manager moves late is
        // still compared where it really is.
        EXPECT_TRUE(testwait::pumpUntil([this] { return desktop::screenShows(image_, place()); }));
    }
    QPoint place() const { return mapToGlobal(QPoint(0, 0)); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, image_);
    }

private:
    QImage image_;
};

// Four quadrants of distinct colours and a few single odd pixels.
QImage pattern()
{
    QImage image(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool right = x >= 32;
            const bool bottom = y >= 24;
            // For example (40, 10) is right and not bottom, which gives (10, 200, 30). A flipped
            // or shifted capture puts a wrong colour in at least one quadrant.
            const QRgb colour = right ? (bottom ? qRgb(250, 250, 10) : qRgb(10, 200, 30))
                                      : (bottom ? qRgb(20, 30, 240) : qRgb(230, 20, 40));
            image.setPixel(x, y, colour);
        }
    }
    // The first and last pixels reveal a capture that is off by one row or column, and their three
    // unequal channels reveal swapped colour bytes.
    image.setPixel(0, 0, qRgb(1, 2, 3));
    image.setPixel(63, 47, qRgb(254, 253, 252));
    image.setPixel(17, 33, qRgb(128, 64, 32));
    return image;
}

QImage solid(QRgb colour, QSize size = QSize(120, 90))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

class ScreenCapture : public ::testing::Test {
protected:
    ScreenCapture() : native(makeNativePlatform()), screen(*native->services().screen) {}

    // Compares the part of `shot` at `at` with `expected`, pixel for pixel.
    static void expectShows(const QImage& shot, QPoint at, const QImage& expected)
    {
        ASSERT_FALSE(shot.isNull());
        int wrong = 0;
        for (int y = 0; y < expected.height(); ++y) {
            for (int x = 0; x < expected.width(); ++x) {
                // ++wrong runs only on a mismatch, so every wrong pixel is counted but just the
                // first four are printed. The mask makes the expected pixel opaque, so the shot's
                // pixels must be opaque too.
                if (shot.pixel(at.x() + x, at.y() + y) != (expected.pixel(x, y) | 0xFF000000u) && ++wrong < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << shot.pixel(at.x() + x, at.y() + y)
                                  << " instead of " << expected.pixel(x, y);
            }
        }
        EXPECT_EQ(wrong, 0);
    }

    // Members are initialised in this order: the application exists before the platform is made,
    // and native is set before screen binds to a service it holds. Reordering them would break the
    // constructor.
    QApplication& qapp = testApplication();
    std::unique_ptr<NativePlatform> native;
    ScreenService& screen;
};

TEST_F(ScreenCapture, SizeIsThePrimaryScreenAndSnapshotsHaveIt)
{
    // Qt gives this size in device-independent pixels, so it equals the captured size only at a
    // scale factor of 1.
    const QSize size = QGuiApplication::primaryScreen()->geometry().size();
    EXPECT_EQ(screen.screenWidth(), size.width());
    EXPECT_EQ(screen.screenHeight(), size.height());
    const Picture shot = screen.snapshotScreen();
    ASSERT_TRUE(picture::isOurFormat(shot));
    EXPECT_EQ(picture::width(shot), size.width());
    EXPECT_EQ(picture::height(shot), size.height());
}

TEST_F(ScreenCapture, PointerPositionFollowsTheMouse)
{
    ASSERT_TRUE(desktop::xdotool({"mousemove", "321", "234"}));
    EXPECT_EQ(screen.mouseX(), 321);
    EXPECT_EQ(screen.mouseY(), 234);
    // The second position shows that the coordinates are read anew and not kept from the first
    // call.
    ASSERT_TRUE(desktop::xdotool({"mousemove", "0", "0"}));
    EXPECT_EQ(screen.mouseX(), 0);
    EXPECT_EQ(screen.mouseY(), 0);
}

TEST_F(ScreenCapture, WindowContentIsCapturedPixelExactly)
{
    const QImage expected = pattern();
    PatternWindow window(expected, QPoint(200, 150));
    const QPoint at = window.place();

    expectShows(picture::view(screen.snapshotScreen()), at, expected);

    // Right and bottom are exclusive: a window at (200, 150) gives {200, 150, 264, 198}, which is
    // 64 x 48 pixels.
    const CaptureRect rect{at.x(), at.y(), at.x() + expected.width(), at.y() + expected.height()};
    const Picture part = screen.snapshotRect(rect, 2);
    ASSERT_EQ(picture::width(part), expected.width());
    ASSERT_EQ(picture::height(part), expected.height());
    expectShows(picture::view(part), QPoint(0, 0), expected);
}

TEST_F(ScreenCapture, RectangleBeyondTheScreenIsBlackThere)
{
    const int w = screen.screenWidth();
    const int h = screen.screenHeight();
    const QImage corner = solid(qRgb(90, 160, 70), QSize(40, 30));
    PatternWindow window(corner, QPoint(w - 40, h - 30));
    // The expected pixels below are worked out from this corner, so a moved window would make them
    // meaningless.
    ASSERT_EQ(window.place(), QPoint(w - 40, h - 30)) << "the window manager moved the test window";

    // 20 x 15 pixels of the window, the rest beyond the right and bottom edges.
    const Picture part = screen.snapshotRect(CaptureRect{w - 20, h - 15, w + 20, h + 15}, 2);
    const QImage image = picture::view(part);
    ASSERT_EQ(image.size(), QSize(40, 30));
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            // The area starts 20 pixels left of the right edge and 15 above the bottom, so only x
            // below 20 and y below 15 lie on the screen.
            const QRgb expected = (x < 20 && y < 15) ? qRgb(90, 160, 70) : qRgb(0, 0, 0);
            ASSERT_EQ(image.pixel(x, y), expected) << x << "," << y;
        }
    }

    // Beyond the top-left corner, and wholly off the screen.
    const QImage topLeft = picture::view(screen.snapshotRect(CaptureRect{-10, -10, 10, 10}, 2));
    // The picture keeps the full size asked for, although only its lower right quarter lies on the
    // screen.
    ASSERT_EQ(topLeft.size(), QSize(20, 20));
    EXPECT_EQ(topLeft.pixel(0, 0), qRgb(0, 0, 0));
    // Column 9 is screen x = -1 and row 19 is screen y = 9: the last column before the left edge,
    // at a height that is on the screen.
    EXPECT_EQ(topLeft.pixel(9, 19), qRgb(0, 0, 0));
    const QImage outside = picture::view(screen.snapshotRect(CaptureRect{w + 5, 0, w + 9, 3}, 2));
    // An area wholly off the screen still gives its full 4 x 3 pixels in black, not the empty
    // picture that a malformed rectangle gives.
    ASSERT_EQ(outside.size(), QSize(4, 3));
    EXPECT_EQ(outside.pixel(3, 2), qRgb(0, 0, 0));
}

TEST_F(ScreenCapture, EmptyAndAbsurdRectanglesGiveAnEmptyPicture)
{
    // The three cases are zero width, right and bottom before left and top, and a size of 2^60
    // pixels that no buffer can hold.
    for (const CaptureRect& rect :
         {CaptureRect{5, 5, 5, 50}, CaptureRect{10, 10, 0, 0}, CaptureRect{0, 0, 1 << 30, 1 << 30}}) {
        const Picture part = screen.snapshotRect(rect, 2);
        // The result is still a picture in the program's own format, just with no width, so
        // callers can read its header as usual.
        EXPECT_TRUE(picture::isOurFormat(part));
        EXPECT_EQ(picture::width(part), 0);
        EXPECT_TRUE(loadPicture(part).isNull());
    }
}

TEST_F(ScreenCapture, SnapshotNeverShowsThePointer)
{
    const QRgb colour = qRgb(200, 30, 160);
    PatternWindow window(solid(colour), QPoint(500, 400));
    const QPoint at = window.place();
    // (60, 45) is the middle of the 120 x 90 window, so a pointer drawn into the snapshot would
    // spoil the single colour.
    ASSERT_TRUE(desktop::movePointer(at + QPoint(60, 45)));
    expectShows(picture::view(screen.snapshotScreen()), at, solid(colour));
}

TEST_F(ScreenCapture, EqualScreensGiveEqualBytesAndHeldSnapshotsStayIntact)
{
    const QRgb first = qRgb(10, 20, 30);
    PatternWindow window(solid(first), QPoint(700, 300));
    const QPoint at = window.place();

    const Picture a = screen.snapshotScreen();
    // The result is dropped on purpose: capturing a part must not disturb what the next snapshot
    // of the whole screen is compared with.
    screen.snapshotRect(CaptureRect{0, 0, 300, 200}, 2); // between two snapshots of the screen
    const Picture b = screen.snapshotScreen();
    EXPECT_EQ(a, b);
    // Comparing the addresses is stricter than comparing the contents: both pictures must share
    // one buffer.
    EXPECT_EQ(a.constData(), b.constData()) << "an unchanged screen hands out the same bytes";

    window.setImage(solid(qRgb(40, 50, 60)));
    const Picture c = screen.snapshotScreen();
    EXPECT_NE(a, c);
    EXPECT_EQ(picture::view(c).pixel(at.x() + 5, at.y() + 5), qRgb(40, 50, 60));
    // The pictures still held keep what they showed.
    EXPECT_EQ(picture::view(a).pixel(at.x() + 5, at.y() + 5), first);
    // Again a small capture between two snapshots of the screen, this time after the screen has
    // changed once.
    screen.snapshotRect(CaptureRect{at.x(), at.y(), at.x() + 10, at.y() + 10}, 2);
    const Picture d = screen.snapshotScreen();
    EXPECT_EQ(c, d);
    EXPECT_EQ(c.constData(), d.constData());
    // b shares its bytes with a, so this also fails if a later capture wrote into a buffer that is
    // still held.
    EXPECT_EQ(picture::view(b).pixel(at.x() + 5, at.y() + 5), first);
}

// Preparing fills both capture segments with the screen as it is then; the
// snapshots after it still show the screen, not what was handed out before.
TEST_F(ScreenCapture, SnapshotsAfterPreparingShowTheScreen)
{
    const QRgb first = qRgb(10, 20, 30), second = qRgb(40, 50, 60);
    PatternWindow window(solid(first), QPoint(700, 300));
    const QPoint at = window.place();
    const Picture a = screen.snapshotScreen();

    // The change comes before preparing, so b must show the second colour and must not be answered
    // with the bytes of a.
    window.setImage(solid(second));
    screen.prepareSnapshots();
    const Picture b = screen.snapshotScreen();
    EXPECT_EQ(picture::view(b).pixel(at.x() + 5, at.y() + 5), second);
    EXPECT_EQ(picture::view(a).pixel(at.x() + 5, at.y() + 5), first);
    const Picture c = screen.snapshotScreen();
    EXPECT_EQ(b.constData(), c.constData()) << "an unchanged screen hands out the same bytes";

    screen.prepareSnapshots(); // again at the same size, with both pictures held
    // Here the change comes after preparing, so what was prepared is out of date and the next
    // snapshot has to read the screen again.
    window.setImage(solid(first));
    EXPECT_EQ(picture::view(screen.snapshotScreen()).pixel(at.x() + 5, at.y() + 5), first);
    EXPECT_EQ(picture::view(b).pixel(at.x() + 5, at.y() + 5), second);
}

TEST_F(ScreenCapture, PlainGetImageReadsWhatSharedMemoryReads)
{
    const QImage expected = pattern();
    PatternWindow window(expected, QPoint(260, 310));
    const QPoint at = window.place();
    xcb_connection_t* connection = x11::qtConnection();
    ASSERT_NE(connection, nullptr);

    x11::RootCapture plain(connection, x11::defaultScreen(connection)); // no segments: GetImage
    x11::RootCapture shared(connection, x11::defaultScreen(connection));
    // Shared memory is used only after the segments have been fitted to a size; plain skips this
    // call and stays with GetImage.
    shared.fitSegments(expected.width(), expected.height());
    ASSERT_TRUE(plain.supported());
    EXPECT_FALSE(plain.usesSharedMemory());
    EXPECT_TRUE(shared.usesSharedMemory());

    qsizetype plainStride = 0, sharedStride = 0;
    const quint32* a = plain.grab(at.x(), at.y(), expected.width(), expected.height(), 0, plainStride);
    const quint32* b = shared.grab(at.x(), at.y(), expected.width(), expected.height(), 1, sharedStride);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The loops address both buffers as rows of expected.width() words without padding, and equal
    // strides let one index serve both.
    ASSERT_EQ(plainStride, sharedStride);
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const quint32 word = a[y * expected.width() + x];
            // The top byte of a captured word need not be set, so it is filled before comparing
            // with an opaque QRgb. The check after it compares the raw words, top byte included.
            ASSERT_EQ(word | 0xFF000000u, expected.pixel(x, y)) << x << "," << y;
            ASSERT_EQ(word, b[y * expected.width() + x]);
        }
    }
    // Outside the root: no pixels rather than garbage.
    EXPECT_EQ(plain.grab(screen.screenWidth() - 5, 0, 10, 10, 0, plainStride), nullptr);
    // The area starts 5 pixels before the right edge and is 10 wide. One that is only partly
    // outside is refused whole; filling with black is left to snapshotRect.
    EXPECT_EQ(shared.grab(screen.screenWidth() - 5, 0, 10, 10, 0, sharedStride), nullptr);
}

} // namespace

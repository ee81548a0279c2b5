// The drawing board: drawing operations with clipping, copies that reach
// beyond the source, the background picture and takePicture.
#include "platform/qt/drawing_surface.h"
#include "support/app_fixture.h"

#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

// The tests drive a DrawingSurface through its public calls and read the outcome back, pixel by
// pixel from image() or as an encoded picture from takePicture(). The fixture gives each test its
// own new board, so a test sets the surface size before it draws. Source pictures come from filled
// as one flat colour, or from paintGradient, where a pixel's colour tells which position it was
// copied from. The copy and snapshot tests add a second surface, as the target or for comparison,
// and the mouse test sends events and collects the signals they cause.
constexpr QRgb kBlack = 0xFF000000u;
constexpr QRgb kWhite = 0xFFFFFFFFu;

QImage filled(QSize size, QRgb colour, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(size, format);
    image.fill(colour);
    return image;
}

// A board of the size with a recognisable picture: pixel (x, y) = rgb(x, y, 77).
void paintGradient(DrawingSurface& board)
{
    // The picture takes the board's current size, so setSurfaceSize has to come first. Red and
    // green hold one byte each, so positions stay unique only up to 256 pixels a side, and the
    // blue of 77 keeps every gradient pixel apart from black and white.
    QImage image(board.surfaceWidth(), board.surfaceHeight(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x, y, 77));
    board.drawPicture(PictureHandle(image), 0, 0);
}

class Surface : public ::testing::Test {
protected:
    // Declared before board because members are built in declaration order: testApplication() has
    // run by the time the board is constructed.
    QApplication& app = testApplication();
    DrawingSurface board;
};

TEST_F(Surface, StartsWhiteAndResizingDropsDrawingButKeepsTheBackground)
{
    board.setSurfaceSize(20, 10);
    EXPECT_EQ(board.surfaceWidth(), 20);
    EXPECT_EQ(board.width(), 20);
    EXPECT_EQ(board.image().pixel(19, 9), kWhite);

    // The background covers only x and y from 0 to 7 of the 20x10 board, so the line drawn at y =
    // 9 passes below it and the two can be checked apart.
    board.setBackgroundPicture(picture::encode(filled(QSize(8, 8), qRgb(1, 2, 3))));
    // The low byte is red, so 255 reads back as qRgb(255, 0, 0).
    board.penColour = 255;
    board.drawLine(0, 9, 19, 9);
    EXPECT_EQ(board.image().pixel(5, 9), qRgb(255, 0, 0));
    board.setSurfaceSize(30, 12);
    EXPECT_EQ(board.image().pixel(5, 9), kWhite) << "drawing dropped";
    EXPECT_EQ(board.image().pixel(7, 7), qRgb(1, 2, 3)) << "background kept";

    // This line runs over the background and beyond its right edge. After clear(), x = 3 must show
    // the background again and x = 20 plain white.
    board.drawLine(0, 0, 29, 0);
    board.clear();
    EXPECT_EQ(board.image().pixel(3, 0), qRgb(1, 2, 3));
    EXPECT_EQ(board.image().pixel(20, 0), kWhite);

    // A negative width counts as 0, and later drawing and takePicture have to cope with a board
    // that has no pixels.
    board.setSurfaceSize(-5, 0);
    EXPECT_EQ(board.surfaceWidth(), 0);
    board.drawLine(0, 0, 5, 5); // nothing to draw on, nothing breaks
    EXPECT_TRUE(board.takePicture().isEmpty());
}

TEST_F(Surface, DrawingOutsideIsClipped)
{
    board.setSurfaceSize(10, 10);
    board.penColour = 0x00FF00; // green in 0x00BBGGRR
    // Both ends lie outside the board, yet the ten pixels between them must be drawn: a line may
    // not be dropped because its end points are off the surface.
    board.drawLine(-50, 5, 50, 5);
    board.drawLine(100, 100, 200, 200);
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(board.image().pixel(x, 5), qRgb(0, 255, 0)) << x;
    EXPECT_EQ(board.image().pixel(0, 4), kWhite);

    board.textColour = 0xFF0000; // blue
    // The Chinese font the program relies on (a build package on Linux,
    // shipped beside the Windows tests): where the glyphs fall depends on
    // the face's metrics.
    board.fontName = QStringLiteral("WenQuanYi Micro Hei");
    board.fontSize = 40;
    // The text starts left of and above the board, so only a part of the large glyphs can land on
    // its 10x10 pixels.
    board.writeText(-3, -8, QStringLiteral("WWW"));
    board.writeText(5000, 5000, QStringLiteral("far away"));
    const QImage image = board.image();
    // Counts clearly blue pixels instead of testing one fixed spot. White has full blue too, so
    // the limit on red keeps it out, and the green line has no blue at all.
    int blue = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            blue += qBlue(image.pixel(x, y)) > 200 && qRed(image.pixel(x, y)) < 100;
    EXPECT_GT(blue, 0) << "the visible part of the text is drawn";

    // Six pixels from (7, -3) span x 7 to 12 and y -3 to 2, which leaves x 7 to 9 and y 0 to 2 on
    // the board. So (9, 2) is the last row hit, while (9, 3) and (6, 0) lie just outside.
    board.drawPicture(PictureHandle(filled(QSize(6, 6), qRgb(9, 9, 9))), 7, -3);
    EXPECT_EQ(board.image().pixel(9, 0), qRgb(9, 9, 9));
    EXPECT_EQ(board.image().pixel(9, 2), qRgb(9, 9, 9));
    EXPECT_NE(board.image().pixel(9, 3), qRgb(9, 9, 9));
    EXPECT_NE(board.image().pixel(6, 0), qRgb(9, 9, 9));
}

TEST_F(Surface, PicturesDrawAtNaturalSizeOrScaledAndKeepTheirTransparentParts)
{
    board.setSurfaceSize(20, 20);
    // The format must carry alpha, as RGB32 would make the fill opaque. The single opaque pixel
    // (3, 3), drawn at offset (2, 2), lands on (5, 5).
    QImage icon = filled(QSize(4, 4), qRgba(0, 0, 0, 0), QImage::Format_ARGB32);
    icon.setPixel(3, 3, qRgba(200, 0, 0, 255));
    board.drawPicture(PictureHandle(icon), 2, 2);
    EXPECT_EQ(board.image().pixel(2, 2), kWhite) << "transparent part";
    EXPECT_EQ(board.image().pixel(5, 5), qRgb(200, 0, 0));

    // The 2x2 picture is stretched to 8x4 and so fills x 10 to 17 and y 10 to 13; the white checks
    // sit one pixel past each edge.
    board.drawPicture(PictureHandle(filled(QSize(2, 2), qRgb(0, 0, 250))), 10, 10, 8, 4);
    EXPECT_EQ(board.image().pixel(10, 10), qRgb(0, 0, 250));
    EXPECT_EQ(board.image().pixel(17, 13), qRgb(0, 0, 250));
    EXPECT_EQ(board.image().pixel(18, 10), kWhite);
    EXPECT_EQ(board.image().pixel(10, 14), kWhite);

    const QImage before = board.image();
    board.drawPicture(PictureHandle(), 0, 0);
    board.drawPicture(PictureHandle(), 0, 0, 5, 5);
    board.drawPicture(PictureHandle(filled(QSize(2, 2), kBlack)), 0, 0, 0, 5);
    EXPECT_EQ(board.image(), before) << "null handles and empty sizes draw nothing";
}

TEST_F(Surface, CopyToWritesBlackWhereTheRectangleLeavesTheSource)
{
    board.setSurfaceSize(40, 30);
    paintGradient(board);
    DrawingSurface target;

    struct Case {
        QRect from;
        QPoint to;
        QSize targetSize;
    };
    const std::vector<Case> cases{
        {{5, 6, 10, 8}, {0, 0}, {10, 8}},     // wholly inside, filling the target
        {{30, 20, 20, 15}, {0, 0}, {20, 15}}, // beyond right and bottom
        {{-4, -3, 10, 10}, {0, 0}, {10, 10}}, // beyond left and top
        {{35, 0, 10, 5}, {3, 2}, {16, 9}},    // placed inside a bigger target
        {{100, 100, 5, 5}, {0, 0}, {5, 5}},   // wholly outside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.x() << "," << c.from.y());
        target.setSurfaceSize(c.targetSize.width(), c.targetSize.height());
        // One target serves all the cases, so it is wiped before each copy.
        target.clear();
        board.copyTo(c.from.x(), c.from.y(), c.from.width(), c.from.height(), target, c.to.x(), c.to.y());
        const QImage out = target.image();
        for (int y = 0; y < out.height(); ++y) {
            for (int x = 0; x < out.width(); ++x) {
                // Maps a target pixel back to the board pixel it should show. With from (35, 0)
                // and to (3, 2), target (7, 2) comes from (39, 0), the last column, while (8, 2)
                // comes from (40, 0), which is off the board and must be black.
                const QPoint source = QPoint(x, y) - c.to + c.from.topLeft();
                QRgb expected = kWhite; // untouched part of the target
                if (QRect(c.to, c.from.size()).contains(x, y))
                    expected = board.image().rect().contains(source) ? qRgb(source.x(), source.y(), 77) : kBlack;
                ASSERT_EQ(out.pixel(x, y), expected) << x << "," << y;
            }
        }
    }

    // Into a smaller target: clipped there; empty sizes copy nothing.
    target.setSurfaceSize(4, 4);
    target.clear();
    // The copy starts at (2, 2), so target (3, 3) holds source (1, 1) and everything before the
    // start stays white.
    board.copyTo(0, 0, 40, 30, target, 2, 2);
    EXPECT_EQ(target.image().pixel(3, 3), qRgb(1, 1, 77));
    EXPECT_EQ(target.image().pixel(1, 1), kWhite);
    board.copyTo(0, 0, 0, 10, target, 0, 0);
    EXPECT_EQ(target.image().pixel(0, 0), kWhite);
}

TEST_F(Surface, TakePictureIsTheContentAndDeterministic)
{
    board.setSurfaceSize(12, 7);
    paintGradient(board);
    board.penColour = 0xFF;
    board.drawLine(0, 0, 11, 6);
    const Picture first = board.takePicture();
    EXPECT_EQ(loadPicture(first).image(), board.image());

    // A second board given the same calls must yield the same bytes, so pictures can be compared
    // to tell whether content changed.
    DrawingSurface other;
    other.setSurfaceSize(12, 7);
    paintGradient(other);
    other.penColour = 0xFF;
    other.drawLine(0, 0, 11, 6);
    EXPECT_EQ(other.takePicture(), first);
    EXPECT_EQ(board.takePicture(), first);

    // A snapshot round trip: the background taken from a picture of the board
    // gives the same picture again.
    other.setBackgroundPicture(first);
    EXPECT_EQ(other.takePicture(), first);
}

TEST_F(Surface, MouseEventsCarryBoardCoordinates)
{
    board.setSurfaceSize(50, 50);
    std::vector<QPoint> downs, moves, ups;
    QObject::connect(&board, &DrawingSurface::leftButtonDown, [&](int x, int y) { downs.push_back({x, y}); });
    QObject::connect(&board, &DrawingSurface::mouseMoved, [&](int x, int y) { moves.push_back({x, y}); });
    QObject::connect(&board, &DrawingSurface::leftButtonUp, [&](int x, int y) { ups.push_back({x, y}); });
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button) {
        QMouseEvent event(type, QPointF(at), QPointF(at), button, button, Qt::NoModifier);
        // sendEvent delivers before it returns and the lambdas run directly on emission, so the
        // vectors can be checked without an event loop.
        QCoreApplication::sendEvent(&board, &event);
    };
    send(QEvent::MouseButtonPress, {3, 4}, Qt::LeftButton);
    send(QEvent::MouseMove, {10, 11}, Qt::NoButton);
    send(QEvent::MouseButtonRelease, {20, 21}, Qt::LeftButton);
    // A right press must not show up among the left button's presses.
    send(QEvent::MouseButtonPress, {1, 1}, Qt::RightButton);
    EXPECT_EQ(downs, std::vector<QPoint>{QPoint(3, 4)});
    EXPECT_EQ(moves, std::vector<QPoint>{QPoint(10, 11)});
    EXPECT_EQ(ups, std::vector<QPoint>{QPoint(20, 21)});
}

} // namespace

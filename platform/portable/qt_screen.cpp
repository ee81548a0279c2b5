/*
 * Reads the size, pointer and pixels of Qt's primary screen, which is looked up anew at each call.
 * Coordinates start at that screen's top-left corner, so the pointer is shifted there from the
 * desktop's origin. Both snapshots go through grab(), whose image has the requested size even
 * where the area leaves the screen.
 */
#include "platform/portable/qt_screen.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

namespace {

QScreen* primaryScreen()
{
    return qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
}

QRect screenGeometry()
{
    QScreen* screen = primaryScreen();
    return screen ? screen->geometry() : QRect();
}

// The screen inside `area` (screen coordinates), black where Qt gives nothing.
Picture grab(const QRect& area)
{
    if (area.width() <= 0 || area.height() <= 0)
        return picture::allocateRgb32(0, 0);
    QImage image(area.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    if (QScreen* screen = primaryScreen()) {
        const QRect inside = area.intersected(QRect(QPoint(0, 0), screen->geometry().size()));
        if (!inside.isEmpty()) {
            const QImage shot =
                screen->grabWindow(0, inside.x(), inside.y(), inside.width(), inside.height()).toImage();
            QPainter painter(&image);
            // An area starting at x = -10 puts the shot at x = 10, leaving ten black columns on
            // the left.
            painter.drawImage(inside.topLeft() - area.topLeft(), shot);
        }
    }
    return picture::encode(image);
}

} // namespace

int QtScreen::screenWidth()
{
    return screenGeometry().width();
}

int QtScreen::screenHeight()
{
    return screenGeometry().height();
}

int QtScreen::mouseX()
{
    return QCursor::pos().x() - screenGeometry().x();
}

int QtScreen::mouseY()
{
    return QCursor::pos().y() - screenGeometry().y();
}

Picture QtScreen::snapshotScreen()
{
    return grab(QRect(QPoint(0, 0), screenGeometry().size()));
}

Picture QtScreen::snapshotRect(const CaptureRect& rect, int)
{
    constexpr qint64 kMaxSide = 1 << 16;
    // Subtracting in 64 bits keeps extreme edges from overflowing. The area limit also refuses
    // 65536 x 1025, though both sides pass.
    const qint64 width = qint64(rect.right) - rect.left;
    const qint64 height = qint64(rect.bottom) - rect.top;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || width * height > (qint64(1) << 26))
        return picture::allocateRgb32(0, 0);
    return grab(QRect(rect.left, rect.top, int(width), int(height)));
}

#include "ui/pick_outline.h"

#include "platform/qt/screen_mapping.h"

#include <QPainter>
#include <QRegion>
#include <cmath>

PickOutline::PickOutline(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("PickOutline"));
    // Placed exactly where it is put, off the task bar, never focused, and
    // transparent for the pointer, so that the pick sees the window below.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint
                   | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PickOutline::surround(const QRect& pixels)
{
    if (pixels == surrounded_ && isVisible())
        return;
    surrounded_ = pixels;
    const int t = kThickness;
    screenmap::placeOnPixels(this, pixels.adjusted(-t, -t, t, t));
    // Until it has a platform window of its own, Qt answers with its
    // owner's screen; the mapping below needs the one it was put on.
    winId();
    // The hole over the rectangle, rounded outwards in the window's own
    // units so that the frame never covers a pixel of it.
    const QPointF topLeft = screenmap::localOf(this, pixels.topLeft());
    const QPointF bottomRight = screenmap::localOf(this, pixels.topLeft() + QPoint(pixels.width(), pixels.height()));
    const QRect hole(QPoint(int(std::floor(topLeft.x())), int(std::floor(topLeft.y()))),
                     QPoint(int(std::ceil(bottomRight.x())) - 1, int(std::ceil(bottomRight.y())) - 1));
    setMask(QRegion(rect()).subtracted(QRegion(hole)));
    show();
    raise();
    update();
}

void PickOutline::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), QColor(255, 0, 0));
}

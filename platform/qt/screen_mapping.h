// Between Qt's logical coordinates and the desktop's pixels (on X11 the root
// window's), one monitor at a time. Qt gives each screen a logical geometry
// whose origin is the monitor's physical origin and whose size is the
// physical size divided by the screen's device pixel ratio, so the logical
// desktop has gaps and overlaps: no single factor maps it. A top-level window
// lies on one screen and scales uniformly by that screen's ratio.
#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <vector>

class QWidget;

namespace screenmap {

// One monitor as Qt reports it.
struct ScreenPlace {
    QRect logical;         // Qt's geometry
    qreal ratio = 1;       // device pixel ratio
    QPoint physicalOrigin; // its top-left in desktop pixels
};

// A logical point on `place` in desktop pixels, and back.
QPointF toPixels(const ScreenPlace& place, QPointF logical);
QPointF toLogical(const ScreenPlace& place, QPointF pixels);

// The logical geometry that gives a window lying on `place` the desktop
// rectangle `pixels` (its size rounded up to whole logical units).
QRect logicalGeometryFor(const ScreenPlace& place, const QRect& pixels);

// The screen among `places` that holds the desktop pixel, else the one
// nearest to it; index into `places`, -1 when there is none.
int screenAtPixel(const std::vector<ScreenPlace>& places, QPoint pixel);

// Qt's screens now.
std::vector<ScreenPlace> currentScreens();

// The desktop pixel under `local` (coordinates of `widget`).
QPoint pixelOf(const QWidget* widget, QPointF local);
// The point of `widget` over the desktop pixel `pixel`.
QPointF localOf(const QWidget* widget, QPoint pixel);
// The desktop pixel at the widget's top-left corner, and the widget's ratio.
QPoint pixelOrigin(const QWidget* widget);

// Places the top-level `window` over the desktop rectangle `pixels`, on the
// screen that holds its top-left pixel.
void placeOnPixels(QWidget* window, const QRect& pixels);

} // namespace screenmap

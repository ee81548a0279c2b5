/*
 * Converts between widget coordinates and desktop pixels by way of a ScreenPlace, which ties a
 * screen's logical origin to its physical one and scales distances from there by the screen's
 * ratio. The widget functions fetch the current screens on each call, so no state is kept between
 * calls. Placing a window goes the other way: it picks a screen for the pixels, computes the
 * logical geometry there and repeats this while Qt would choose another screen.
 */
#include "platform/qt/screen_mapping.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>
#include <limits>

namespace screenmap {
namespace {

int indexOf(const std::vector<ScreenPlace>& places, const QScreen* screen)
{
    // The index counts in the order of QGuiApplication::screens(), which `places` has to share; a
    // screen beyond the end of `places` gives -1.
    if (!screen)
        return -1;
    const QList<QScreen*> screens = QGuiApplication::screens();
    const int index = int(screens.indexOf(const_cast<QScreen*>(screen)));
    return index < int(places.size()) ? index : -1;
}

// The screen Qt moves a top-level window to when it is given `geometry`
// while lying on `current`: the one holding the geometry's centre, else the
// last one it overlaps, else `current`.
int screenQtPicks(const std::vector<ScreenPlace>& places, const QRect& geometry, int current)
{
    const QPoint centre = geometry.center();
    // Logical geometries can overlap, so the current screen is asked first and keeps a centre that
    // another screen holds too.
    if (places[size_t(current)].logical.contains(centre))
        return current;
    int fallback = current;
    for (size_t i = 0; i < places.size(); ++i) {
        if (places[i].logical.contains(centre))
            return int(i);
        if (places[i].logical.intersects(geometry))
            fallback = int(i);
    }
    return fallback;
}

// The place of the screen `widget`'s window lies on, or an identity place.
ScreenPlace placeOf(const QWidget* widget)
{
    const std::vector<ScreenPlace> places = currentScreens();
    const int index = indexOf(places, widget->window()->screen());
    // The identity place has both origins at 0 and ratio 1, so logical units then count as pixels.
    return index >= 0 ? places[size_t(index)] : ScreenPlace{};
}

} // namespace

QPointF toPixels(const ScreenPlace& place, QPointF logical)
{
    // With both origins at (1920, 0) and ratio 1.5, logical x 2020 lies 100 units in and gives
    // pixel 1920 + 150 = 2070.
    return QPointF(place.physicalOrigin) + (logical - QPointF(place.logical.topLeft())) * place.ratio;
}

QPointF toLogical(const ScreenPlace& place, QPointF pixels)
{
    return QPointF(place.logical.topLeft()) + (pixels - QPointF(place.physicalOrigin)) / place.ratio;
}

QRect logicalGeometryFor(const ScreenPlace& place, const QRect& pixels)
{
    const QPointF topLeft = toLogical(place, QPointF(pixels.topLeft()));
    const QPoint origin(int(std::lround(topLeft.x())), int(std::lround(topLeft.y())));
    // Rounding up keeps the last pixels covered: 101 pixels at ratio 1.5 are 67.33 units and
    // become 68. The small subtraction stops floating-point noise from pushing an exact quotient
    // up by one.
    const QSize size(int(std::ceil(pixels.width() / place.ratio - 1e-9)),
                     int(std::ceil(pixels.height() / place.ratio - 1e-9)));
    return QRect(origin, size);
}

int screenAtPixel(const std::vector<ScreenPlace>& places, QPoint pixel)
{
    int nearest = -1;
    qint64 nearestDistance = std::numeric_limits<qint64>::max();
    for (size_t i = 0; i < places.size(); ++i) {
        const ScreenPlace& place = places[i];
        const QRect physical(place.physicalOrigin, QSize(int(std::lround(place.logical.width() * place.ratio)),
                                                         int(std::lround(place.logical.height() * place.ratio))));
        if (physical.contains(pixel))
            return int(i);
        // QRect's right and bottom are inclusive, so a pixel just outside has distance 1. On equal
        // distances the screen with the lower index stays.
        const qint64 dx = std::max({physical.left() - pixel.x(), 0, pixel.x() - physical.right()});
        const qint64 dy = std::max({physical.top() - pixel.y(), 0, pixel.y() - physical.bottom()});
        if (dx * dx + dy * dy < nearestDistance) {
            nearestDistance = dx * dx + dy * dy;
            nearest = int(i);
        }
    }
    return nearest;
}

std::vector<ScreenPlace> currentScreens()
{
    std::vector<ScreenPlace> places;
    if (!qGuiApp)
        return places;
    for (QScreen* screen : QGuiApplication::screens()) {
        // Qt keeps each screen's origin at its physical place and divides
        // only the size.
        const QRect geometry = screen->geometry();
        places.push_back(ScreenPlace{geometry, screen->devicePixelRatio(), geometry.topLeft()});
    }
    return places;
}

QPoint pixelOrigin(const QWidget* widget)
{
    const QWidget* window = widget->window();
    const ScreenPlace place = placeOf(widget);
    const QPointF origin = toPixels(place, QPointF(window->geometry().topLeft()));
    // An offset inside the window is only scaled; adding the screen's origin to it as well would
    // count that origin twice.
    const QPointF inside = QPointF(widget->mapTo(window, QPoint(0, 0))) * place.ratio;
    return (origin + inside).toPoint();
}

QPoint pixelOf(const QWidget* widget, QPointF local)
{
    const ScreenPlace place = placeOf(widget);
    const QPointF pixel = QPointF(pixelOrigin(widget)) + local * place.ratio;
    // Flooring picks the pixel that contains the point; the small addition keeps a product such as
    // 2.9999999 from falling to pixel 2 instead of 3.
    return QPoint(int(std::floor(pixel.x() + 1e-6)), int(std::floor(pixel.y() + 1e-6)));
}

QPointF localOf(const QWidget* widget, QPoint pixel)
{
    const ScreenPlace place = placeOf(widget);
    return QPointF(pixel - pixelOrigin(widget)) / place.ratio;
}

void placeOnPixels(QWidget* window, const QRect& pixels)
{
    const std::vector<ScreenPlace> places = currentScreens();
    int index = screenAtPixel(places, pixels.topLeft());
    if (index < 0) {
        window->setGeometry(pixels);
        return;
    }
    // Settle on a screen that Qt keeps the window on once it has the
    // geometry computed for that screen.
    QRect geometry = logicalGeometryFor(places[size_t(index)], pixels);
    // Two screens could each hand the window to the other, so the tries are bounded. With
    // 1920-pixel screens side by side at ratios 1 and 2, pixels 1800 to 2799 centre at 2299, on
    // the second; recomputed there they span 1860 to 2359 with centre 2109, still on the second,
    // and the loop stops.
    for (size_t tries = 0; tries < places.size(); ++tries) {
        const int picked = screenQtPicks(places, geometry, index);
        if (picked == index)
            break;
        index = picked;
        geometry = logicalGeometryFor(places[size_t(index)], pixels);
    }
    window->setScreen(QGuiApplication::screens().at(index));
    window->setGeometry(geometry);
}

} // namespace screenmap

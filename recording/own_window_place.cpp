/*
 * Moves a window that would open over the recorded area to a spot beside it. moveOutOfArea turns
 * the window's logical geometry into desktop pixels and adds the window manager's margins.
 * placeBesideArea then picks a spot by plain rectangle arithmetic, and the result goes back as a
 * client rectangle. Getting the same frame back means there is nothing to move.
 */
#include "recording/own_window_place.h"

#include "platform/qt/screen_mapping.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <limits>

QRect placeBesideArea(const QRect& frame, const QRect& area, const QRect& available, int gap)
{
    if (!frame.intersects(area))
        return frame;
    // Along the side, as near to where it was as the free part allows.
    const auto along = [](int at, int length, int low, int high) {
        // The inner max keeps the upper bound from falling below `low`, which std::clamp does not
        // allow; a window longer than the free part starts at `low` and is turned down by the
        // contains test.
        return std::clamp(at, low, std::max(low, high - length + 1));
    };
    const int x = along(frame.left(), frame.width(), available.left(), available.right());
    const int y = along(frame.top(), frame.height(), available.top(), available.bottom());
    // QRect::right() is the last pixel inside: an area at 100, 200 wide, ends at 299, so a gap of
    // 4 puts the window at 304.
    const QRect candidates[] = {
        QRect(QPoint(area.right() + 1 + gap, y), frame.size()),
        QRect(QPoint(area.left() - gap - frame.width(), y), frame.size()),
        QRect(QPoint(x, area.bottom() + 1 + gap), frame.size()),
        QRect(QPoint(x, area.top() - gap - frame.height()), frame.size()),
    };
    QRect best = frame;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (const QRect& place : candidates) {
        if (!available.contains(place) || place.intersects(area))
            continue;
        const QPoint d = place.topLeft() - frame.topLeft();
        const qint64 distance = qint64(d.x()) * d.x() + qint64(d.y()) * d.y();
        // Strictly less, so of equally near places the earlier in the list wins.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = place;
        }
    }
    return best;
}

void moveOutOfArea(QWidget* window, const QRect& area, const QMargins& margins)
{
    const std::vector<screenmap::ScreenPlace> places = screenmap::currentScreens();
    const QPoint origin = screenmap::pixelOrigin(window);
    const int index = screenmap::screenAtPixel(places, origin);
    if (index < 0)
        return;
    const screenmap::ScreenPlace& place = places[size_t(index)];
    const qreal ratio = place.ratio;
    const auto pixels = [ratio](int logical) { return int(std::ceil(logical * ratio - 1e-9)); };
    const QMargins frameMargins(pixels(margins.left()), pixels(margins.top()), pixels(margins.right()),
                                pixels(margins.bottom()));
    const QSize client(pixels(window->width()), pixels(window->height()));
    const QRect frame = QRect(origin, client).marginsAdded(frameMargins);
    // `index` came from currentScreens() and is used here on Qt's list, so both must keep the same
    // order.
    const QRectF free = QGuiApplication::screens().at(index)->availableGeometry();
    const QPointF freeTopLeft = screenmap::toPixels(place, free.topLeft());
    const QRect available(freeTopLeft.toPoint(), QSize(int(free.width() * ratio), int(free.height() * ratio)));
    const QRect placed = placeBesideArea(frame, area, available, pixels(4));
    if (placed == frame)
        return;
    // The place found is the frame's corner; the left and top margins lead to the client's.
    screenmap::placeOnPixels(window, QRect(placed.topLeft() + QPoint(frameMargins.left(), frameMargins.top()), client));
}

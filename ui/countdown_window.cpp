/*
 * A small dark window that shows a number and works out its own place next to a given rectangle.
 * The constructor finds the screen under the rectangle's centre, turns the window's logical size
 * into desktop pixels with that screen's ratio, and lets placeFor() choose the spot. All the
 * placing is done in desktop pixels; only the size and the font start out in logical units. The
 * place is computed once, and later calls to setSeconds() change just the text.
 */
#include "ui/countdown_window.h"

#include "platform/qt/screen_mapping.h"

#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// The desktop pixels of the screen that holds `pixel` (else the nearest),
// with its ratio; the area itself with ratio 1 when Qt knows no screen.
QRect screenPixelsAt(QPoint pixel, const QRect& fallback, qreal& ratio)
{
    ratio = 1;
    const std::vector<screenmap::ScreenPlace> places = screenmap::currentScreens();
    const int index = screenmap::screenAtPixel(places, pixel);
    if (index < 0)
        return fallback;
    const screenmap::ScreenPlace& place = places[size_t(index)];
    ratio = place.ratio;
    // The origin is in desktop pixels already, but the size is logical and needs the ratio: 1536
    // by 864 at 1.25 gives 1920 by 1080.
    return QRect(place.physicalOrigin, QSize(int(std::lround(place.logical.width() * place.ratio)),
                                             int(std::lround(place.logical.height() * place.ratio))));
}

// `rect` moved, as little as may be, to lie on `bounds` (where it fits).
QRect keptOn(QRect rect, const QRect& bounds)
{
    // QRect's right() is the last pixel inside, hence the + 1: on 0 to 1919 a width of 120 may
    // start at 1800 at most. The inner max keeps the clamp's upper limit from falling below its
    // lower one; a rectangle too large for the bounds lines up with their left or top.
    rect.moveLeft(std::clamp(rect.left(), bounds.left(), std::max(bounds.left(), bounds.right() - rect.width() + 1)));
    rect.moveTop(std::clamp(rect.top(), bounds.top(), std::max(bounds.top(), bounds.bottom() - rect.height() + 1)));
    return rect;
}

} // namespace

QRect CountdownWindow::placeFor(const QRect& area, const QRect& screen, QSize size)
{
    const int g = kGap;
    // Beside each edge, level with the area's top (or its left) as far as
    // the screen allows, never over the area.
    const QRect beside[] = {
        QRect(QPoint(area.right() + 1 + g, area.top()), size),
        QRect(QPoint(area.left() - g - size.width(), area.top()), size),
        QRect(QPoint(area.left(), area.bottom() + 1 + g), size),
        QRect(QPoint(area.left(), area.top() - g - size.height()), size),
    };
    for (int i = 0; i < 4; ++i) {
        const bool sideways = i < 2;
        QRect place = beside[i];
        // The strip is exactly as wide (or as high) as the window, so keptOn() can slide it along
        // the edge but never towards the area. With the area's top at 1000 on a screen 1080 high,
        // a window 120 high moves up to 960.
        const QRect slide = sideways ? QRect(place.left(), screen.top(), size.width(), screen.height())
                                     : QRect(screen.left(), place.top(), screen.width(), size.height());
        place = keptOn(place, slide);
        if (screen.contains(place) && !place.intersects(area))
            return place;
    }
    // For an area covering a whole 1920 by 1080 screen, a window 120 wide lands at x 1792, y 8.
    const QRect inside = area.intersected(screen).isEmpty() ? screen : area.intersected(screen);
    return keptOn(QRect(QPoint(inside.right() + 1 - g - size.width(), inside.top() + g), size), inside);
}

CountdownWindow::CountdownWindow(const QRect& area, int seconds, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint
                         | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("CountdownWindow"));
    // Never to be seen in a frame.
    setProperty("tamrowNotRecorded", true);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(32, 32, 32));
    colours.setColor(QPalette::WindowText, Qt::white);
    setPalette(colours);

    digits_ = new QLabel(this);
    digits_->setObjectName(QStringLiteral("CountdownDigits"));
    digits_->setAlignment(Qt::AlignCenter);
    QFont font = digits_->font();
    // Two thirds of the height, 80 pixels for a window 120 high.
    font.setPixelSize(kSize.height() * 2 / 3);
    font.setBold(true);
    digits_->setFont(font);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(digits_);

    时钟_倒计时 = new IntervalTimer(this);
    时钟_倒计时->setObjectName(QStringLiteral("时钟_倒计时"));
    时钟_倒计时->setIntervalMs(kTickMs);

    qreal ratio = 1;
    // If no screen is known, the area stands in for it; no place beside it can then pass, and the
    // window goes inside.
    const QRect screen = screenPixelsAt(area.center(), area, ratio);
    // Rounded up so that a fractional ratio never cuts the window short; a ratio of 1.25 gives 150
    // by 150.
    const QSize pixels(int(std::ceil(kSize.width() * ratio)), int(std::ceil(kSize.height() * ratio)));
    placed_ = placeFor(area, screen, pixels);
    screenmap::placeOnPixels(this, placed_);
    setSeconds(seconds);
}

void CountdownWindow::setSeconds(int seconds)
{
    seconds_ = seconds;
    digits_->setText(QString::number(seconds));
}

#include "ui/area_outline.h"

#include "platform/qt/screen_mapping.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QRegion>
#include <QWidget>
#include <cmath>

namespace {

// Placed exactly where it is put, off the task bar, never focused, and
// transparent for the pointer (on X11 Qt gives it an empty input shape).
void makeOverlayWindow(QWidget* w)
{
    w->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint
                      | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
    w->setAttribute(Qt::WA_ShowWithoutActivating);
}

// A window painted in the outline's colour and shaped as a ring: only the
// band around the rectangle shows.
class Ring : public QWidget {
public:
    Ring()
    {
        setObjectName(QStringLiteral("AreaOutline"));
        makeOverlayWindow(this);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    // The mask works in the window's logical units, which on a scaled
    // screen are more than one pixel: the hole is rounded outwards so that
    // it covers every pixel of the rectangle, and the band shown around it
    // is the fewest whole units that make the frame's width. The window is
    // made a unit larger on each side than that, so its own placement's
    // rounding never cuts into the band.
    void surround(const QRect& pixels, qreal ratio)
    {
        const int band = int(std::ceil(AreaOutline::kThickness / ratio - 1e-9));
        const int margin = int(std::ceil((band + 1) * ratio));
        screenmap::placeOnPixels(this, pixels.adjusted(-margin, -margin, margin, margin));
        // Until it has a platform window of its own, Qt answers with the
        // primary screen; the mapping below needs the one it was put on.
        winId();
        const QPointF topLeft = screenmap::localOf(this, pixels.topLeft());
        const QPointF bottomRight =
            screenmap::localOf(this, pixels.topLeft() + QPoint(pixels.width(), pixels.height()));
        const QRect hole(QPoint(int(std::floor(topLeft.x())), int(std::floor(topLeft.y()))),
                         QPoint(int(std::ceil(bottomRight.x())) - 1, int(std::ceil(bottomRight.y())) - 1));
        setMask(QRegion(hole.adjusted(-band, -band, band, band)).intersected(rect()).subtracted(QRegion(hole)));
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), AreaOutline::kColour); }
};

// The desktop pixels of the screen that holds `pixel`; empty without one.
QRect screenPixelsAt(QPoint pixel)
{
    const std::vector<screenmap::ScreenPlace> places = screenmap::currentScreens();
    const int index = screenmap::screenAtPixel(places, pixel);
    if (index < 0)
        return {};
    const screenmap::ScreenPlace& place = places[size_t(index)];
    return QRect(place.physicalOrigin, QSize(int(std::lround(place.logical.width() * place.ratio)),
                                             int(std::lround(place.logical.height() * place.ratio))));
}

qreal ratioAt(QPoint pixel)
{
    const std::vector<screenmap::ScreenPlace> places = screenmap::currentScreens();
    const int index = screenmap::screenAtPixel(places, pixel);
    return index < 0 ? 1.0 : places[size_t(index)].ratio;
}

} // namespace

bool AreaOutline::placeable()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

AreaOutline::AreaOutline(const QRect& pixels, const QString& elapsed, QObject* owner)
    : QObject(owner), surrounded_(pixels), frame_(std::make_unique<Ring>()), label_(std::make_unique<QLabel>())
{
    auto* ring = static_cast<Ring*>(frame_.get());
    ring->surround(pixels, ratioAt(pixels.topLeft()));
    ring->show();

    label_->setObjectName(QStringLiteral("AreaOutlineTime"));
    makeOverlayWindow(label_.get());
    label_->setAutoFillBackground(true);
    QPalette palette = label_->palette();
    palette.setColor(QPalette::Window, kColour);
    palette.setColor(QPalette::WindowText, Qt::white);
    label_->setPalette(palette);
    label_->setContentsMargins(4, 1, 4, 1);
    setElapsed(elapsed);
}

AreaOutline::~AreaOutline() = default;

QWidget* AreaOutline::frame() const
{
    return frame_.get();
}

QLabel* AreaOutline::label() const
{
    return label_.get();
}

void AreaOutline::setElapsed(const QString& text)
{
    if (text == label_->text())
        return;
    label_->setText(text);
    placeLabel();
}

// Above the frame at its left end, or below it when the screen leaves no
// room above; with no room either way the label stays hidden rather than
// lie over the recorded rectangle. The gap of the frame's width also takes
// up the rounding of the label's place to whole logical units.
void AreaOutline::placeLabel()
{
    const QPoint corner = surrounded_.topLeft();
    const qreal ratio = ratioAt(corner);
    const QSize size(int(std::ceil(label_->sizeHint().width() * ratio)),
                     int(std::ceil(label_->sizeHint().height() * ratio)));
    const int t = kThickness;
    const QRect above(QPoint(surrounded_.left(), surrounded_.top() - t - size.height()), size);
    const QRect below(QPoint(surrounded_.left(), surrounded_.bottom() + 1 + t), size);
    QRect place;
    if (screenPixelsAt(above.topLeft()).contains(above.topLeft()))
        place = above;
    else if (screenPixelsAt(below.bottomLeft()).contains(below.bottomLeft()))
        place = below;
    if (place.isEmpty()) {
        label_->hide();
        return;
    }
    screenmap::placeOnPixels(label_.get(), place);
    label_->show();
}

#include "platform/qt/window_opacity.h"

#include "platform/qt/screen_mapping.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <algorithm>

namespace opacity {
namespace {

constexpr char kAlphaProperty[] = "tamrowAlpha";
constexpr char kBackdropProperty[] = "tamrowBackdrop";
constexpr char kOriginProperty[] = "tamrowBackdropOrigin";

// Alpha 0 and 1 mean "not on the screen".
bool isInvisible(int alpha)
{
    return alpha <= 1;
}

QImage backdropOf(const QWidget* window)
{
    return window->property(kBackdropProperty).value<QImage>();
}

bool isMapped(const QWidget* window)
{
    return window->isVisible() && !window->testAttribute(Qt::WA_DontShowOnScreen);
}

// Takes the window off the screen while Qt still counts it as shown, so the
// code that owns it sees no difference.
void unmapKeepingShown(QWidget* window)
{
    if (!window->isVisible()) {
        window->setAttribute(Qt::WA_DontShowOnScreen, true);
        return;
    }
    window->hide();
    window->setAttribute(Qt::WA_DontShowOnScreen, true);
    window->show();
}

void mapIfShown(QWidget* window)
{
    if (!window->testAttribute(Qt::WA_DontShowOnScreen))
        return;
    window->setAttribute(Qt::WA_DontShowOnScreen, false);
    if (window->isVisible()) {
        window->hide();
        window->show();
    }
}

// Children that cover the window opaquely are not repainted with it: mark
// them all.
void updateAll(QWidget* window)
{
    window->update();
    for (QWidget* child : window->findChildren<QWidget*>())
        child->update();
}

// Paints the top-level window's own background (over the backdrop) and keeps
// the backdrop in place when the window moves.
class BackdropPainter : public QObject {
public:
    explicit BackdropPainter(QWidget* window) : QObject(window), window_(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != window_)
            return false;
        if (event->type() == QEvent::Move) {
            updateAll(window_); // another part of the backdrop lies under it now
        } else if (event->type() == QEvent::Paint && !backdropOf(window_).isNull()) {
            QPainter painter(window_);
            const QRect area = static_cast<QPaintEvent*>(event)->rect();
            paintContent(painter, window_, area, QImage(), window_->palette().color(window_->backgroundRole()));
            return true;
        }
        return false;
    }

private:
    QWidget* window_;
};

void ensurePainter(QWidget* window)
{
    constexpr char kPainterProperty[] = "tamrowBackdropPainter";
    if (window->property(kPainterProperty).toBool())
        return;
    new BackdropPainter(window);
    window->setProperty(kPainterProperty, true);
}

void setBackdrop(QWidget* window, const QImage& image, QPoint origin)
{
    window->setProperty(kBackdropProperty, QVariant::fromValue(image));
    window->setProperty(kOriginProperty, origin);
}

} // namespace

int alphaOf(const QWidget* widget)
{
    if (!widget)
        return kOpaque;
    const QVariant value = widget->window()->property(kAlphaProperty);
    return value.isValid() ? value.toInt() : kOpaque;
}

void apply(QWidget* widget, int alpha, const std::function<QImage()>& grabScreen, QPoint screenOrigin)
{
    QWidget* window = widget->window();
    alpha = std::clamp(alpha, 0, kOpaque);
    window->setProperty(kAlphaProperty, alpha);

    if (isInvisible(alpha)) {
        if (!isMapped(window)) {
            window->setAttribute(Qt::WA_DontShowOnScreen, true);
            return;
        }
        if (backdropOf(window).isNull()) {
            unmapKeepingShown(window);
            return;
        }
        // On the screen with a backdrop: show the bare backdrop at once, so a
        // snapshot taken right now sees the screen without the window and no
        // stale pixels of it; leave the screen once the caller is done.
        // Paint and flush everything now.
        updateAll(window);
        window->repaint();
        QPointer<QWidget> guard(window);
        QTimer::singleShot(0, window, [guard] {
            if (guard && isInvisible(alphaOf(guard)) && isMapped(guard))
                unmapKeepingShown(guard);
        });
        return;
    }

    if (alpha == kOpaque) {
        setBackdrop(window, QImage(), QPoint());
    } else if (!isMapped(window) || backdropOf(window).isNull()) {
        // Taken while the window is off the screen (or, if it is already on
        // it, showing the window itself: it then looks opaque).
        setBackdrop(window, grabScreen(), screenOrigin);
        ensurePainter(window);
    }
    mapIfShown(window);
    updateAll(window);
}

void paintContent(QPainter& painter, const QWidget* widget, const QRect& area, const QImage& content,
                  const QColor& fill)
{
    const QWidget* window = widget->window();
    const QImage backdrop = backdropOf(window);
    const int alpha = alphaOf(window);
    const bool blended = !backdrop.isNull() && alpha < kOpaque;

    if (blended) {
        // The backdrop is in desktop pixels, drawn one to one on the screen
        // whatever Qt's scaling: the widget's logical point p lies over the
        // backdrop pixel (widget's desktop origin - backdrop's origin) + p * ratio.
        const qreal ratio = widget->devicePixelRatioF();
        const QPointF offset(screenmap::pixelOrigin(widget) - window->property(kOriginProperty).toPoint());
        const QRectF backdropArea(-offset / ratio, QSizeF(backdrop.size()) / ratio);
        for (const QRect& beyond : QRegion(area).subtracted(backdropArea.toAlignedRect()))
            painter.fillRect(beyond, Qt::black);
        const QRectF source(offset + QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio);
        painter.drawImage(QRectF(area), backdrop, source);
        if (isInvisible(alpha))
            return;
        painter.setOpacity(alpha / 255.0);
    }
    const QRect covered = content.isNull() ? QRect() : area.intersected(content.rect());
    for (const QRect& uncovered : QRegion(area).subtracted(covered))
        painter.fillRect(uncovered, fill);
    if (!covered.isEmpty())
        painter.drawImage(covered.topLeft(), content, covered);
    painter.setOpacity(1.0);
}

} // namespace opacity

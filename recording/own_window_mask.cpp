#include "recording/own_window_mask.h"

#include "core/app_context.h"
#include "platform/screen.h"
#include "platform/qt/snapshot_pool.h"
#include "recording/own_window_place.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QVariant>
#include <QWindow>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

bool notRecorded(const QWidget* widget)
{
    return widget->property(OwnWindowMask::kNotRecordedProperty).toBool();
}

// Marked false: recorded as it is.
bool markedRecorded(const QWidget* widget)
{
    const QVariant mark = widget->property(OwnWindowMask::kNotRecordedProperty);
    return mark.isValid() && !mark.toBool();
}

// A window of ours that would be seen in the frames: any shown top-level
// one but the tray icon's, which belongs to the desktop's panel.
bool maskedWindow(const QWidget* widget)
{
    if (!widget->isWindow() || widget->windowType() == Qt::Desktop || markedRecorded(widget))
        return false;
    return qstrcmp(widget->metaObject()->className(), "QSystemTrayIconSys") != 0;
}

// A window with a frame that opens (the settings, the preview, a message
// box, a file dialog); not the main window, which the tray icon brings back
// at the screen's centre, nor menus, tips and the outline, which are put
// where they belong.
bool placedWhenOpened(const QWidget* widget)
{
    const Qt::WindowType type = widget->windowType();
    return widget->isWindow() && (type == Qt::Window || type == Qt::Dialog)
           && !widget->windowFlags().testFlag(Qt::FramelessWindowHint) && !widget->inherits("MainWindow")
           && !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

bool shownOnScreen(const QWidget* widget)
{
    return widget->isVisible() && !widget->isMinimized();
}

// `rect` of `from` into `to` at the same place; black where `from` has none.
void copyRect(const QImage& from, QImage& to, const QRect& rect)
{
    const QRect inside = rect.intersected(from.rect());
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        auto* row = reinterpret_cast<quint32*>(to.scanLine(y));
        if (inside.isEmpty() || y < inside.top() || y > inside.bottom()) {
            pixels::fillBlack(row + rect.left(), rect.width());
            continue;
        }
        const auto* src = reinterpret_cast<const quint32*>(from.constScanLine(y));
        pixels::fillBlack(row + rect.left(), inside.left() - rect.left());
        std::memcpy(row + inside.left(), src + inside.left(), size_t(inside.width()) * 4);
        pixels::fillBlack(row + inside.right() + 1, rect.right() - inside.right());
    }
}

QImage rgb32(const Picture& picture)
{
    QImage image = picture::view(picture);
    if (!image.isNull() && image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    return image;
}

} // namespace

OwnWindowMask::OwnWindowMask(ScreenService& screen, const Picture& lastScreen, const CaptureRect& area)
    : screen_(screen), lastScreen_(lastScreen), area_(area)
{
    watched_.reserve(8);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("MainWindow") && widget->windowHandle())
            frameMargins_ = widget->windowHandle()->frameMargins();
    }
    // The windows shown already; from now on they are followed as they come
    // and go.
    for (QWidget* widget : QApplication::allWidgets()) {
        if ((maskedWindow(widget) || notRecorded(widget)) && widget->isVisible())
            watch(widget);
    }
    qApp->installEventFilter(this);
}

OwnWindowMask::~OwnWindowMask()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool OwnWindowMask::eventFilter(QObject* watched, QEvent* event)
{
    // Told before the window is put on the screen, so the last picture of
    // the screen is still one without it.
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::DynamicPropertyChange:
        if (watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (maskedWindow(widget) || notRecorded(widget))
                watch(widget);
            else
                forget(widget); // the property taken off again
            if (event->type() == QEvent::Show && placedWhenOpened(widget))
                moveOutOfArea(widget, QRect(area_.left, area_.top, area_.width(), area_.height()), frameMargins_);
        }
        break;
    case QEvent::Hide:
        if (watched->isWidgetType())
            forget(static_cast<QWidget*>(watched));
        break;
    default:
        break;
    }
    return false;
}

void OwnWindowMask::watch(QWidget* widget)
{
    if (std::find(watched_.begin(), watched_.end(), widget) != watched_.end())
        return;
    // The first window of a spell: the screen before it is the last picture.
    if (watched_.empty() && drawn_.isEmpty())
        previous_ = lastScreen_;
    watched_.emplace_back(widget);
}

void OwnWindowMask::forget(QWidget* widget)
{
    std::erase_if(watched_, [widget](const QPointer<QWidget>& w) { return w == widget; });
}

QRegion OwnWindowMask::regionNow()
{
    std::erase_if(watched_, [](const QPointer<QWidget>& w) { return w.isNull(); });
    QRegion region;
    for (const QPointer<QWidget>& widget : watched_) {
        if (!shownOnScreen(widget))
            continue;
        QWidget* window = widget->window();
        CaptureRect r;
        if (!screen_.ownWindowRect(WindowHandle(window->winId()), r))
            continue;
        const QRect outer(r.left, r.top, r.width(), r.height());
        const qreal ratio = window->devicePixelRatioF();
        // Local logical rectangles of the window's client area in pixels, as
        // the platform scales them.
        const QPoint client =
            outer.topLeft()
            + QPoint(int(std::ceil((window->geometry().left() - window->frameGeometry().left()) * ratio - 1e-9)),
                     int(std::ceil((window->geometry().top() - window->frameGeometry().top()) * ratio - 1e-9)));
        const auto toPixels = [&](const QRect& local) {
            return QRect(client + QPoint(qRound(local.x() * ratio), qRound(local.y() * ratio)),
                         QSize(qRound(local.width() * ratio), qRound(local.height() * ratio)));
        };
        if (widget != window) {
            // A widget inside a window: its own rectangle only.
            region += toPixels(QRect(widget->mapTo(window, QPoint(0, 0)), widget->size())).intersected(outer);
        } else if (!window->mask().isEmpty() && window->windowFlags().testFlag(Qt::FramelessWindowHint)) {
            // A shaped window shows only its shape (the outline's ring).
            for (const QRect& part : window->mask())
                region += toPixels(part).intersected(outer);
        } else {
            region += outer;
        }
    }
    return region;
}

void OwnWindowMask::cover(const Picture& snapshot, const QImage& screen, const QRect& area, quint32* frame)
{
    if (watched_.empty() && drawn_.isEmpty())
        return;
    const QRegion now = regionNow();
    const QRegion drawn = (now + lastPlace_).intersected(screen.rect());
    lastPlace_ = now;
    if (drawn.isEmpty()) {
        release();
        return;
    }
    if (before_.size() != screen.size()) {
        before_ = QImage(screen.size(), QImage::Format_RGB32);
        drawn_ = QRegion();
    }
    // Pixels newly covered take what the last picture showed there.
    const QRegion fresh = drawn.subtracted(drawn_);
    if (!fresh.isEmpty()) {
        const QImage previous = rgb32(previous_);
        for (const QRect& rect : fresh)
            copyRect(previous, before_, rect);
    }
    drawn_ = drawn;
    previous_ = snapshot;

    const QRegion inFrame = drawn.intersected(area);
    for (const QRect& rect : inFrame) {
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            std::memcpy(frame + qsizetype(y - area.top()) * area.width() + (rect.left() - area.left()),
                        reinterpret_cast<const quint32*>(before_.constScanLine(y)) + rect.left(),
                        size_t(rect.width()) * 4);
    }
}

void OwnWindowMask::release()
{
    before_ = QImage();
    drawn_ = QRegion();
    lastPlace_ = QRegion();
    previous_ = Picture();
}

void startMaskingOwnWindows(AppContext& app)
{
    stopMaskingOwnWindows(app);
    app.ownWindowMask =
        std::make_shared<OwnWindowMask>(*app.platform.screen, app.state.lastScreen, app.state.captureRect);
}

void stopMaskingOwnWindows(AppContext& app)
{
    app.ownWindowMask.reset();
}

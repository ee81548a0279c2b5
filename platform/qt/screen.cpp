#include "platform/screen.h"

#include "platform/qt/polled_frames.h"
#include "platform/qt/screen_mapping.h"

#include <QGuiApplication>
#include <QWidget>
#include <cmath>

std::unique_ptr<FrameSource> ScreenService::openFrames(const CaptureRect&)
{
    return std::make_unique<PolledFrames>(*this);
}

bool ScreenService::ownWindowRect(WindowHandle window, CaptureRect& rect)
{
    // A Wayland client never learns where its windows are.
    if (window == 0 || QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return false;
    const QWidget* widget = QWidget::find(WId(window));
    if (!widget || !widget->isWindow())
        return false;
    const QRect frame = widget->frameGeometry();
    const QRect client = widget->geometry();
    // The client area maps exactly; the frame around it is as wide in
    // pixels as Qt's logical margins times the ratio, rounded outwards.
    const QPoint origin = screenmap::pixelOrigin(widget);
    const qreal ratio = widget->devicePixelRatioF();
    const auto outwards = [ratio](int logical) { return int(std::ceil(logical * ratio - 1e-9)); };
    rect.left = origin.x() - outwards(client.left() - frame.left());
    rect.top = origin.y() - outwards(client.top() - frame.top());
    rect.right = origin.x() + outwards(client.width()) + outwards(frame.right() - client.right());
    rect.bottom = origin.y() + outwards(client.height()) + outwards(frame.bottom() - client.bottom());
    return true;
}

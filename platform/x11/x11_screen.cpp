#include "platform/x11/x11_screen.h"

#include "platform/qt/window_opacity.h"
#include "platform/x11/window_lookup.h"
#include "platform/x11/xcb_util.h"

#include <QGuiApplication>
#include <QRegion>
#include <QWindow>
#include <algorithm>
#include <cstring>
#include <xcb/randr.h>

namespace {

// How long the monitors' places are trusted before it is asked again
// (a snapshot also asks again when the capture fails).
constexpr qint64 kPrimaryRefreshMs = 1000;
// Limits of a snapshot of a rectangle: our picture format's side limit and
// a quarter gigabyte of pixels.
constexpr qint64 kMaxSide = 1 << 16;
constexpr qint64 kMaxPixels = qint64(1) << 26;

// Reads one byte of every page of `bytes` at `data`.
void readEveryPage(const void* data, std::size_t bytes)
{
    constexpr std::size_t kPage = 4096;
    const volatile char* p = static_cast<const volatile char*>(data);
    for (std::size_t at = 0; at < bytes; at += kPage)
        (void)p[at];
}

} // namespace

X11Screen::X11Screen(xcb_connection_t* connection)
    : connection_(connection), root_(x11::defaultScreen(connection)->root),
      capture_(connection, x11::defaultScreen(connection))
{
}

X11Screen::Layout X11Screen::queryLayout()
{
    Layout result;
    x11::Owned<xcb_get_geometry_reply_t> root(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, root_), nullptr));
    result.root = root ? QRect(0, 0, root->width, root->height) : QRect();
    result.primary = result.root;

    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(connection_, &xcb_randr_id);
    if (randr && randr->present) {
        const auto crtcRect = [this](xcb_randr_crtc_t crtc) {
            x11::Owned<xcb_randr_get_crtc_info_reply_t> info(xcb_randr_get_crtc_info_reply(
                connection_, xcb_randr_get_crtc_info(connection_, crtc, XCB_CURRENT_TIME), nullptr));
            return info && info->width > 0 && info->height > 0 ? QRect(info->x, info->y, info->width, info->height)
                                                               : QRect();
        };
        x11::Owned<xcb_randr_get_screen_resources_current_reply_t> resources(
            xcb_randr_get_screen_resources_current_reply(
                connection_, xcb_randr_get_screen_resources_current(connection_, root_), nullptr));
        if (resources) {
            const xcb_randr_crtc_t* crtcs = xcb_randr_get_screen_resources_current_crtcs(resources.get());
            const int count = xcb_randr_get_screen_resources_current_crtcs_length(resources.get());
            for (int i = 0; i < count; ++i) {
                const QRect monitor = crtcRect(crtcs[i]).intersected(result.root);
                if (!monitor.isEmpty())
                    result.monitors.push_back(monitor);
            }
        }
        x11::Owned<xcb_randr_get_output_primary_reply_t> primary(
            xcb_randr_get_output_primary_reply(connection_, xcb_randr_get_output_primary(connection_, root_), nullptr));
        if (primary && primary->output != XCB_NONE) {
            x11::Owned<xcb_randr_get_output_info_reply_t> output(xcb_randr_get_output_info_reply(
                connection_, xcb_randr_get_output_info(connection_, primary->output, XCB_CURRENT_TIME), nullptr));
            if (output && output->crtc != XCB_NONE) {
                const QRect rect = crtcRect(output->crtc);
                if (!rect.isEmpty())
                    result.primary = rect;
            }
        }
    }
    // Without RandR (or without a lit monitor) the root is one monitor.
    if (result.monitors.isEmpty() && !result.root.isEmpty())
        result.monitors.push_back(result.root);
    return result;
}

const X11Screen::Layout& X11Screen::layout(bool fresh)
{
    if (fresh || !layoutAge_.isValid() || layoutAge_.elapsed() > kPrimaryRefreshMs) {
        layout_ = queryLayout();
        layoutAge_.start();
    }
    return layout_;
}

int X11Screen::screenWidth()
{
    return primary(true).width();
}

int X11Screen::screenHeight()
{
    return primary(true).height();
}

CaptureRect X11Screen::primaryRect()
{
    const QRect rect = primary(true);
    return CaptureRect{rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height()};
}

CaptureRect X11Screen::desktopRect()
{
    const QRect rect = layout(true).root;
    return CaptureRect{rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height()};
}

void X11Screen::blackOutsideMonitors(quint32* pixels, qsizetype strideBytes, const QRect& area)
{
    const Layout& now = layout();
    if (now.monitors.size() == 1 && now.monitors.front().contains(area))
        return;
    QRegion dark(area);
    for (const QRect& monitor : now.monitors)
        dark -= monitor;
    for (const QRect& part : dark) {
        for (int y = part.top(); y <= part.bottom(); ++y) {
            auto* row = reinterpret_cast<quint32*>(reinterpret_cast<char*>(pixels) + strideBytes * (y - area.top()));
            pixels::fillBlack(row + (part.left() - area.left()), part.width());
        }
    }
}

QPoint X11Screen::pointer()
{
    x11::Owned<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr));
    if (!reply)
        return {};
    return QPoint(reply->root_x, reply->root_y);
}

int X11Screen::mouseX()
{
    return pointer().x();
}

int X11Screen::mouseY()
{
    return pointer().y();
}

const quint32* X11Screen::grab(const QRect& area, int slot, qsizetype& strideBytes)
{
    return capture_.grab(area.x(), area.y(), area.width(), area.height(), slot, strideBytes);
}

void X11Screen::fitCapture(const QRect& screen)
{
    if (screen.size() != captureSize_) {
        capture_.fitSegments(screen.width(), screen.height());
        captureSize_ = screen.size();
        lastScreenSlot_ = -1;
    }
}

Picture X11Screen::snapshotScreen()
{
    QRect screen = layout().root;
    fitCapture(screen);
    // The whole screen goes into the segment that does not hold the last one.
    int slot = lastScreenSlot_ == 0 ? 1 : 0;
    qsizetype stride = 0;
    const quint32* pixels = grab(screen, slot, stride);
    if (!pixels) {
        // The screen may have changed its size since we last asked.
        screen = layout(true).root;
        fitCapture(screen);
        slot = lastScreenSlot_ == 0 ? 1 : 0;
        pixels = grab(screen, slot, stride);
    }
    if (!pixels) {
        lastScreenSlot_ = -1;
        Picture black = picture::allocateRgb32(screen.width(), screen.height());
        pixels::fillBlack(picture::pixels(black), qsizetype(screen.width()) * screen.height());
        return black;
    }
    // Our own buffer: the parts between and beyond the monitors go black.
    blackOutsideMonitors(const_cast<quint32*>(pixels), stride, screen);
    if (!capture_.usesSharedMemory())
        return pool_.take(pixels, stride, screen.width(), screen.height());

    // Unchanged since the last snapshot: the same picture again, found by the
    // fastest compare there is (both frames as the server wrote them).
    const std::size_t bytes = std::size_t(screen.width()) * std::size_t(screen.height()) * 4;
    if (lastScreenSlot_ >= 0 && std::memcmp(pixels, capture_.slotPixels(lastScreenSlot_), bytes) == 0) {
        const Picture last = pool_.last();
        if (!last.isEmpty())
            return last;
    }
    lastScreenSlot_ = slot;
    return pool_.takeChanged(pixels, stride, screen.width(), screen.height());
}

void X11Screen::prepareSnapshots()
{
    const QRect screen = layout(true).root;
    fitCapture(screen);
    if (capture_.usesSharedMemory()) {
        // The server writes every page of both segments, and reading one
        // byte of each page maps them here too: a page's first touch on
        // either side costs far more than a copy of it.
        const std::size_t bytes = std::size_t(screen.width()) * std::size_t(screen.height()) * 4;
        for (int slot = 0; slot < x11::RootCapture::kSlots; ++slot) {
            qsizetype stride = 0;
            if (const quint32* pixels = grab(screen, slot, stride))
                readEveryPage(pixels, bytes);
        }
        // Neither segment holds a snapshot that was handed out.
        lastScreenSlot_ = -1;
    }
    pool_.prepare(screen.width(), screen.height());
}

Picture X11Screen::snapshotRect(const CaptureRect& rect, int)
{
    const qint64 width = std::max<qint64>(0, qint64(rect.right) - rect.left);
    const qint64 height = std::max<qint64>(0, qint64(rect.bottom) - rect.top);
    if (width > kMaxSide || height > kMaxSide || width * height > kMaxPixels)
        return picture::allocateRgb32(0, 0);
    Picture out = picture::allocateRgb32(int(width), int(height));
    quint32* target = picture::pixels(out);
    pixels::fillBlack(target, width * height);

    const QRect screen = layout().root;
    const QRect wanted(rect.left, rect.top, int(width), int(height));
    const QRect inside = wanted.intersected(screen);
    if (inside.isEmpty())
        return out;
    fitCapture(screen);
    // Into the segment the next whole-screen snapshot overwrites anyway.
    qsizetype stride = 0;
    const quint32* pixels = grab(inside, lastScreenSlot_ == 0 ? 1 : 0, stride);
    if (!pixels)
        return out;
    blackOutsideMonitors(const_cast<quint32*>(pixels), stride, inside);
    for (int y = 0; y < inside.height(); ++y) {
        const auto* from = reinterpret_cast<const quint32*>(reinterpret_cast<const char*>(pixels) + stride * y);
        quint32* to = target + (qsizetype(inside.top() - wanted.top()) + y) * width + (inside.left() - wanted.left());
        pixels::copyOpaque(to, from, inside.width());
    }
    return out;
}

QSet<xcb_window_t> X11Screen::ownWindows() const
{
    QSet<xcb_window_t> own;
    for (QWindow* window : QGuiApplication::allWindows()) {
        if (window->handle())
            own.insert(xcb_window_t(window->winId()));
    }
    return own;
}

WindowHandle X11Screen::windowUnderMouse()
{
    return x11::clientWindowUnderPointer(connection_, root_, ownWindows());
}

bool X11Screen::getWindowRect(WindowHandle window, CaptureRect& rect)
{
    const QRect outer = x11::outerRect(connection_, root_, window);
    if (outer.isNull())
        return false;
    rect.left = outer.x();
    rect.top = outer.y();
    rect.right = outer.x() + outer.width();
    rect.bottom = outer.y() + outer.height();
    return true;
}

bool X11Screen::setWindowAlpha(WindowHandle window, int alpha)
{
    // Only our own windows: another program's window would need a compositor
    // and is never asked for.
    QWidget* widget = window ? QWidget::find(WId(window)) : nullptr;
    if (!widget)
        return false;
    layout(true);
    opacity::apply(
        widget, alpha,
        [this] {
            // The backdrop is kept for the window's life: a picture of its own,
            // not one of the reused snapshot buffers.
            QImage image = picture::view(snapshotScreen());
            image.detach();
            return image;
        },
        QPoint(0, 0));
    return true;
}

bool X11Screen::captureMouse(WindowHandle window)
{
    return mouseCapture_.capture(window);
}

bool X11Screen::releaseMouse()
{
    return mouseCapture_.release();
}

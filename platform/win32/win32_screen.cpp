#include "platform/win32/win32_screen.h"

#include "platform/picture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstring>

#include <windows.h>
#include <dwmapi.h>

namespace {

constexpr qint64 kMaxSide = 1 << 16;
constexpr qint64 kMaxPixels = qint64(1) << 26;
// Leaves a window out of screen captures (Windows 10 2004 and later; where
// it is unknown the call fails and the window stays in them).
constexpr DWORD kExcludeFromCapture = 0x11;
// How often and how long a window is watched for leaving the screen.
constexpr int kGonePollMs = 10;
constexpr qint64 kGoneWaitMs = 2000;

HWND toHwnd(WindowHandle window)
{
    return reinterpret_cast<HWND>(static_cast<quintptr>(window));
}

WindowHandle fromHwnd(HWND window)
{
    // Window handles carry 32 significant bits on 64-bit Windows too.
    return static_cast<WindowHandle>(reinterpret_cast<quintptr>(window));
}

// Copies the part of the primary screen at (`x`, `y`) of the given size into
// `target` (rows of `width` pixels, opaque 0xffRRGGBB). Layered windows
// (translucent ones) are included as they look.
bool grab(int x, int y, int width, int height, quint32* target)
{
    HDC screen = GetDC(nullptr);
    if (!screen)
        return false;
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool ok = false;
    if (memory && bitmap) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        ok = BitBlt(memory, 0, 0, width, height, screen, x, y, SRCCOPY | CAPTUREBLT) != 0;
        GdiFlush();
        SelectObject(memory, old);
        if (ok) {
            const auto* from = static_cast<const quint32*>(bits);
            const qsizetype count = qsizetype(width) * height;
            for (qsizetype i = 0; i < count; ++i)
                target[i] = from[i] | 0xff000000u;
        }
    }
    if (bitmap)
        DeleteObject(bitmap);
    if (memory)
        DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return ok;
}

void fillBlack(quint32* pixels, qsizetype count)
{
    std::fill(pixels, pixels + count, 0xff000000u);
}

struct PointSearch {
    POINT point;
    DWORD ownProcess;
    HWND found = nullptr;
};

BOOL CALLBACK findWindowAt(HWND window, LPARAM parameter)
{
    auto* search = reinterpret_cast<PointSearch*>(parameter);
    // The shell's desktop window lies under everything: the pointer on the
    // bare desktop points at no window. Cloaked windows (suspended store
    // apps, other virtual desktops) count as visible but are not shown.
    if (!IsWindowVisible(window) || IsIconic(window) || window == GetShellWindow())
        return TRUE;
    DWORD cloaked = 0;
    if (SUCCEEDED(DwmGetWindowAttribute(window, DWMWA_CLOAKED, &cloaked, sizeof cloaked)) && cloaked)
        return TRUE;
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == search->ownProcess)
        return TRUE;
    // Click-through windows (overlays, shadows) are not what the user points at.
    if (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TRANSPARENT)
        return TRUE;
    RECT rect;
    if (!GetWindowRect(window, &rect) || !PtInRect(&rect, search->point))
        return TRUE;
    search->found = window;
    return FALSE;
}

} // namespace

Win32Screen::Win32Screen() = default;

Win32Screen::~Win32Screen()
{
    releaseMouse();
}

int Win32Screen::screenWidth()
{
    return GetSystemMetrics(SM_CXSCREEN);
}

int Win32Screen::screenHeight()
{
    return GetSystemMetrics(SM_CYSCREEN);
}

int Win32Screen::mouseX()
{
    POINT point{};
    GetCursorPos(&point);
    return point.x;
}

int Win32Screen::mouseY()
{
    POINT point{};
    GetCursorPos(&point);
    return point.y;
}

Picture Win32Screen::snapshotScreen()
{
    const int width = screenWidth();
    const int height = screenHeight();
    Picture out = picture::allocateRgb32(width, height);
    if (width > 0 && height > 0 && !grab(0, 0, width, height, picture::pixels(out)))
        fillBlack(picture::pixels(out), qsizetype(width) * height);
    return out;
}

Picture Win32Screen::snapshotRect(const CaptureRect& rect, int)
{
    const qint64 width = std::max<qint64>(0, qint64(rect.right) - rect.left);
    const qint64 height = std::max<qint64>(0, qint64(rect.bottom) - rect.top);
    if (width > kMaxSide || height > kMaxSide || width * height > kMaxPixels)
        return picture::allocateRgb32(0, 0);
    Picture out = picture::allocateRgb32(int(width), int(height));
    quint32* target = picture::pixels(out);
    fillBlack(target, width * height);
    const QRect wanted(rect.left, rect.top, int(width), int(height));
    const QRect inside = wanted.intersected(QRect(0, 0, screenWidth(), screenHeight()));
    if (inside.isEmpty())
        return out;
    std::vector<quint32> part(size_t(inside.width()) * size_t(inside.height()));
    if (!grab(inside.x(), inside.y(), inside.width(), inside.height(), part.data()))
        return out;
    for (int y = 0; y < inside.height(); ++y)
        std::memcpy(target + (qsizetype(inside.y() - wanted.y() + y) * width) + (inside.x() - wanted.x()),
                    part.data() + qsizetype(y) * inside.width(), size_t(inside.width()) * sizeof(quint32));
    return out;
}

WindowHandle Win32Screen::windowUnderMouse()
{
    PointSearch search;
    GetCursorPos(&search.point);
    search.ownProcess = GetCurrentProcessId();
    // EnumWindows goes through the top-level windows from the top down.
    EnumWindows(findWindowAt, reinterpret_cast<LPARAM>(&search));
    return fromHwnd(search.found);
}

bool Win32Screen::getWindowRect(WindowHandle window, CaptureRect& rect)
{
    HWND hwnd = window ? GetAncestor(toHwnd(window), GA_ROOT) : nullptr;
    RECT outer;
    if (!hwnd || !IsWindow(hwnd) || !GetWindowRect(hwnd, &outer))
        return false;
    rect.left = outer.left;
    rect.top = outer.top;
    rect.right = outer.right;
    rect.bottom = outer.bottom;
    return true;
}

bool Win32Screen::ownWindowRect(WindowHandle window, CaptureRect& rect)
{
    HWND hwnd = window ? GetAncestor(toHwnd(window), GA_ROOT) : nullptr;
    if (!hwnd || !IsWindow(hwnd))
        return false;
    // Always physical pixels, whatever the thread's DPI awareness. Fails
    // where composition is off or the attribute unknown (Wine answers that
    // it is not implemented); an empty answer is no answer.
    RECT visible;
    if (FAILED(DwmGetWindowAttribute(hwnd, DWMWA_EXTENDED_FRAME_BOUNDS, &visible, sizeof visible))
        || visible.right <= visible.left || visible.bottom <= visible.top)
        return getWindowRect(window, rect);
    rect.left = visible.left;
    rect.top = visible.top;
    rect.right = visible.right;
    rect.bottom = visible.bottom;
    return true;
}

void Win32Screen::awaitWindowGone(WindowHandle window, std::function<void()> gone)
{
    const HWND hwnd = toHwnd(window);
    // The composition after the hide: DwmFlush returns once the desktop has
    // shown a frame drawn after the call (at once where composition is off,
    // the hidden window then being gone from the screen's own pixels). It
    // blocks for up to a refresh, so it runs on a pool thread; the pool is
    // waited for before the application object goes, so the answer always
    // has an event loop to come back to.
    auto composed = [gone] {
        QThreadPool::globalInstance()->start([gone] {
            DwmFlush();
            QMetaObject::invokeMethod(QCoreApplication::instance(), gone, Qt::QueuedConnection);
        });
    };
    if (!hwnd || !IsWindowVisible(hwnd)) {
        composed();
        return;
    }
    // Not hidden yet (the hide is on its way): watched until it is, bounded.
    auto* poll = new QTimer(QCoreApplication::instance());
    poll->setInterval(kGonePollMs);
    QElapsedTimer since;
    since.start();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, hwnd, since, composed] {
        if (IsWindow(hwnd) && IsWindowVisible(hwnd) && !since.hasExpired(kGoneWaitMs))
            return;
        poll->stop();
        poll->deleteLater();
        composed();
    });
    poll->start();
}

bool Win32Screen::setWindowAlpha(WindowHandle window, int alpha)
{
    // Only our own windows: Qt makes them layered windows at the opacity.
    QWidget* widget = window ? QWidget::find(WId(window)) : nullptr;
    if (!widget)
        return false;
    QWidget* top = widget->window();
    alpha = std::clamp(alpha, 0, 255);
    // At 0 or 1 the window still takes the mouse but never shows in a
    // snapshot; 1/255 is the least opacity that keeps it hit-testable.
    const bool hidden = alpha <= 1;
    top->setWindowOpacity(hidden ? 1.0 / 255 : alpha / 255.0);
    SetWindowDisplayAffinity(toHwnd(WindowHandle(top->winId())), hidden ? kExcludeFromCapture : WDA_NONE);
    return true;
}

bool Win32Screen::captureMouse(WindowHandle window)
{
    return mouseCapture_.capture(window);
}

bool Win32Screen::releaseMouse()
{
    return mouseCapture_.release();
}

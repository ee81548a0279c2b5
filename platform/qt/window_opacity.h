// Opacity for the program's own top-level windows, with or without a
// compositor.
//
// A window that should look translucent keeps a frozen picture of the screen
// taken just before it was shown (its backdrop) and paints that picture
// blended with its own content at alpha/255. The window itself is opaque, so
// the look does not depend on a compositor, and a snapshot of the screen shows
// exactly what the user sees. A window at alpha 0 or 1 is kept off the screen
// (it stays "visible" to Qt but is never mapped), so it never shows in our own
// snapshots.
//
// Painting: DrawingSurface composites itself; the top-level window's own
// background is painted by a filter installed here (the window colour at
// alpha over the backdrop; the window's own paintEvent is not called while it
// has a backdrop); other child widgets are painted opaque as usual.
//
// A translucent overlay is therefore built as: a frameless top-level window
// whose client area is covered by DrawingSurfaces, given its opacity through
// the screen service's setWindowAlpha(window's winId, alpha) BEFORE it is
// shown (the backdrop is the screen at that moment), then shown. Moving or
// resizing it keeps showing the right part of the backdrop. Going to alpha 0
// or 1 while on the screen paints the bare backdrop at once (a snapshot taken
// right after shows the screen without the window, no stale pixels of it) and
// takes the window off the screen when control returns to the event loop.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <functional>

class QPainter;
class QWidget;

namespace opacity {

constexpr int kOpaque = 255;

// The top-level window's opacity, 0..255 (255 when never set).
int alphaOf(const QWidget* widget);

// Applies `alpha` (clamped to 0..255) to the top-level window of `widget`.
// `grabScreen` gives the screen as it is now in desktop pixels (see
// platform/qt/screen_mapping.h), its pixel (0, 0) at `screenOrigin`; it is called only while the
// window is off the screen. Call it before the window is first shown; a
// window already on the screen without a backdrop keeps looking opaque.
void apply(QWidget* widget, int alpha, const std::function<QImage()>& grabScreen, QPoint screenOrigin);

// Paints `area` (widget coordinates) of `widget` showing `content` (whose
// pixel (0, 0) lies at the widget's (0, 0)): the backdrop under the widget,
// then the content at the window's opacity. Without a backdrop the content is
// drawn as it is. Parts of `area` that `content` does not cover show `fill`.
void paintContent(QPainter& painter, const QWidget* widget, const QRect& area, const QImage& content,
                  const QColor& fill);

} // namespace opacity

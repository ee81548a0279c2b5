#include "ui/selection_overlay.h"

#include "platform/qt/window_opacity.h"

#include <QPainter>

namespace {

// The board with its single-line border. The border is painted on the screen
// only: it is not part of the board's content and does not shift its
// coordinates. It takes the window's opacity like the content, so that an
// overlay made invisible for a snapshot leaves no line in it.
class BorderedBoard : public DrawingSurface {
public:
    using DrawingSurface::DrawingSurface;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        DrawingSurface::paintEvent(event);
        const int alpha = opacity::alphaOf(this);
        if (alpha <= 1 || width() < 2 || height() < 2)
            return;
        QPainter painter(this);
        painter.setOpacity(alpha / double(opacity::kOpaque));
        painter.setPen(QPen(Qt::black, 1));
        painter.drawRect(0, 0, width() - 1, height() - 1);
    }
};

constexpr int kLayoutWidth = 208;
constexpr int kLayoutHeight = 157;
constexpr int kBoardLayoutWidth = 120;
constexpr int kBoardLayoutHeight = 100;

} // namespace

SelectionOverlay::SelectionOverlay(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("SelectionOverlay"));
    // Bypassing the window manager keeps the window exactly where it is put
    // (a manager may move or shrink a screen-sized window to fit its docks),
    // without a frame and off the task bar.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint);
    resize(kLayoutWidth, kLayoutHeight);

    画板1 = new BorderedBoard(this);
    画板1->setObjectName(QStringLiteral("画板1"));
    画板1->move(0, 0);
    画板1->setSurfaceSize(kBoardLayoutWidth, kBoardLayoutHeight);
    画板1->setCursor(Qt::CrossCursor);

    时钟_窗口选区 = new IntervalTimer(this);
    时钟_窗口选区->setObjectName(QStringLiteral("时钟_窗口选区"));
}

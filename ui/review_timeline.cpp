/*
 * Draws the recording as a bar of frames and turns keys and mouse drags into requests. Times are
 * centiseconds summed from the frame delays, and xOfCs and csAtX convert between them and pixels
 * for both painting and hit testing. Choosing a frame takes effect at once and is then announced
 * by positionChosen. Trims and cuts are merely requested by signal: the bar changes when the owner
 * answers with setTrim, setCuts or setFrames. Since setFrames resets the trim, a trim to be kept
 * must be set after it.
 */
#include "ui/review_timeline.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <numeric>

namespace {

constexpr int kMargin = 6;
constexpr int kHandleReach = 5; // pixels either side of a trim handle that take it

} // namespace

ReviewTimeline::ReviewTimeline(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

// Opens the trim to the whole new duration and drops the selection, whose frame numbers may no
// longer fit. The cuts stay as they are until setCuts. An empty list leaves the position at 0.
void ReviewTimeline::setFrames(std::vector<int> delaysCs)
{
    delaysCs_ = std::move(delaysCs);
    position_ = std::clamp(position_, 0, std::max(0, frameCount() - 1));
    trimFromCs_ = 0;
    trimToCs_ = durationCs();
    clearSelection();
    update();
}

void ReviewTimeline::setPosition(int frame)
{
    position_ = std::clamp(frame, 0, std::max(0, frameCount() - 1));
    update();
}

void ReviewTimeline::setTrim(int fromCs, int toCs)
{
    trimFromCs_ = fromCs;
    trimToCs_ = toCs;
    update();
}

void ReviewTimeline::setCuts(std::vector<gif::TimeSpan> cuts)
{
    cuts_ = std::move(cuts);
    update();
}

// The anchor may lie right of the end: anchor 5 and end 2 give {2, 5}. An anchor alone, as after a
// mouse press, is no selection yet.
std::optional<std::pair<int, int>> ReviewTimeline::selection() const
{
    if (anchor_ < 0 || selectionEnd_ < 0)
        return std::nullopt;
    return std::pair{std::min(anchor_, selectionEnd_), std::max(anchor_, selectionEnd_)};
}

void ReviewTimeline::clearSelection()
{
    anchor_ = selectionEnd_ = -1;
    update();
}

int ReviewTimeline::durationCs() const
{
    return std::accumulate(delaysCs_.begin(), delaysCs_.end(), 0);
}

// Accepts frameCount() as well, which yields the total duration, so callers get a frame's end by
// asking for the next one's start. With delays 10, 20, 30, frame 2 starts at 30 and "frame 3" at
// 60.
int ReviewTimeline::frameStartCs(int frame) const
{
    const int count = std::clamp(frame, 0, frameCount());
    return std::accumulate(delaysCs_.begin(), delaysCs_.begin() + count, 0);
}

// A time on a boundary belongs to the later frame: with delays 10 and 20, 10 gives frame 1. Times
// at or past the end give the last frame, and an empty recording gives 0.
int ReviewTimeline::frameAtCs(int cs) const
{
    int start = 0;
    for (int frame = 0; frame < frameCount(); ++frame) {
        start += delaysCs_[std::size_t(frame)];
        if (cs < start)
            return frame;
    }
    return std::max(0, frameCount() - 1);
}

// The product is taken in 64 bits because time times width can exceed an int. At width 600 the
// usable span is 588, so 50 of 200 cs lands at 6 + 147 = 153.
int ReviewTimeline::xOfCs(int cs) const
{
    const int duration = std::max(1, durationCs());
    return kMargin + int(qint64(cs) * (width() - 2 * kMargin) / duration);
}

int ReviewTimeline::csAtX(int x) const
{
    const int span = std::max(1, width() - 2 * kMargin);
    return int(qint64(std::clamp(x - kMargin, 0, span)) * durationCs() / span);
}

int ReviewTimeline::frameAtX(int x) const
{
    return frameAtCs(csAtX(x));
}

// Nearness is measured in pixels, and a tie goes to the frame's start. With two frames of 10 cs at
// width 600, x = 200 lies in frame 0 (pixels 6 to 300), nearer its end, so the result is 10.
int ReviewTimeline::boundaryAtX(int x) const
{
    const int frame = frameAtX(x);
    const int start = frameStartCs(frame);
    const int end = frameStartCs(frame + 1);
    return std::abs(xOfCs(start) - x) <= std::abs(xOfCs(end) - x) ? start : end;
}

void ReviewTimeline::choose(int frame, bool extendSelection)
{
    if (frameCount() == 0)
        return;
    const int chosen = std::clamp(frame, 0, frameCount() - 1);
    if (extendSelection) {
        // Taken before the position moves, so the frame where the selection starts is included:
        // Shift+Right twice from frame 3 selects 3 to 5.
        if (anchor_ < 0)
            anchor_ = position_;
        selectionEnd_ = chosen;
    } else {
        clearSelection();
    }
    setPosition(chosen);
    emit positionChosen(chosen);
}

void ReviewTimeline::keyPressEvent(QKeyEvent* event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Left:
        choose(position_ - 1, shift);
        break;
    case Qt::Key_Right:
        choose(position_ + 1, shift);
        break;
    case Qt::Key_Home:
        choose(0, shift);
        break;
    case Qt::Key_End:
        choose(frameCount() - 1, shift);
        break;
    // The two brackets use opposite edges of the frame shown, its start here and its end below, so
    // that frame is kept either way.
    case Qt::Key_BracketLeft:
        emit trimStartRequested(frameStartCs(position_));
        break;
    case Qt::Key_BracketRight:
        emit trimEndRequested(frameStartCs(position_ + 1));
        break;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        if (const auto span = selection())
            emit cutRequested(frameStartCs(span->first), frameStartCs(span->second + 1));
        break;
    case Qt::Key_Space:
        emit playToggleRequested();
        break;
    case Qt::Key_Escape:
        // With nothing to drop, Escape is left to the base class, so that a parent widget can
        // still react to it.
        if (!selection()) {
            QWidget::keyPressEvent(event);
            return;
        }
        clearSelection();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void ReviewTimeline::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || frameCount() == 0)
        return;
    const int x = event->position().toPoint().x();
    dragX_ = x;
    // Tested first, so the start handle wins where both are within reach.
    if (std::abs(x - xOfCs(trimFromCs_)) <= kHandleReach) {
        drag_ = Drag::TrimStart;
    } else if (std::abs(x - xOfCs(trimToCs_)) <= kHandleReach) {
        drag_ = Drag::TrimEnd;
    } else {
        drag_ = Drag::Select;
        choose(frameAtX(x), false);
        // Must follow choose, which has just cleared the anchor along with the old selection.
        anchor_ = position_;
    }
}

void ReviewTimeline::mouseMoveEvent(QMouseEvent* event)
{
    const int x = event->position().toPoint().x();
    dragX_ = x;
    // Acts on a change of frame rather than of pixel, so positionChosen is not repeated while the
    // pointer stays within one frame.
    if (drag_ == Drag::Select && frameAtX(x) != position_)
        choose(frameAtX(x), true);
    update();
}

void ReviewTimeline::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const Drag ended = std::exchange(drag_, Drag::None);
    const int x = event->position().toPoint().x();
    if (ended == Drag::TrimStart)
        emit trimStartRequested(boundaryAtX(x));
    else if (ended == Drag::TrimEnd)
        emit trimEndRequested(boundaryAtX(x));
    else if (ended == Drag::Select && selectionEnd_ < 0)
        anchor_ = -1; // a click, not a drag: no selection
    update();
}

void ReviewTimeline::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect bar = rect().adjusted(kMargin, 4, -kMargin, -4);
    p.fillRect(rect(), palette().window());
    p.fillRect(bar, QColor(0xf4, 0xf4, 0xf4));
    // Both corner points belong to the QRect, so an empty span still paints one pixel column; at
    // an untrimmed end the 3-pixel handle drawn later covers it.
    const auto spanRect = [&](int fromCs, int toCs) {
        return QRect(QPoint(xOfCs(fromCs), bar.top()), QPoint(xOfCs(toCs), bar.bottom()));
    };
    // What a save leaves out: before and after the trim, and the cuts.
    const QColor dropped(0x90, 0x90, 0x90, 160);
    p.fillRect(spanRect(0, trimFromCs_), dropped);
    p.fillRect(spanRect(trimToCs_, durationCs()), dropped);
    for (const gif::TimeSpan& cut : cuts_)
        p.fillRect(spanRect(cut.startCs, cut.endCs), QColor(0xd0, 0x40, 0x40, 140));
    if (const auto span = selection())
        p.fillRect(spanRect(frameStartCs(span->first), frameStartCs(span->second + 1)), QColor(0x30, 0x70, 0xe0, 90));
    // One tick at each frame's start.
    p.setPen(QColor(0x70, 0x70, 0x70));
    for (int frame = 0; frame < frameCount(); ++frame) {
        const int x = xOfCs(frameStartCs(frame));
        p.drawLine(x, bar.bottom() - 5, x, bar.bottom());
    }
    // The trim handles and the frame shown.
    p.setPen(QPen(QColor(0x20, 0x90, 0x30), 3));
    p.drawLine(xOfCs(trimFromCs_), bar.top(), xOfCs(trimFromCs_), bar.bottom());
    p.drawLine(xOfCs(trimToCs_), bar.top(), xOfCs(trimToCs_), bar.bottom());
    p.setPen(QPen(Qt::black, 1));
    const int shown = xOfCs(frameStartCs(position_));
    p.drawLine(shown, rect().top(), shown, rect().bottom());
    // One pixel less in width and height, as drawRect's outline would otherwise fall outside the
    // widget at the right and bottom.
    if (hasFocus()) {
        p.setPen(QPen(palette().highlight().color(), 1, Qt::DotLine));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

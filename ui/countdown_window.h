// The countdown before a recording: a window of its own with the seconds
// still to count in large digits, beside the area to be recorded on that
// area's screen (inside it, at its top-right corner, when the screen leaves
// no room beside it, as for the whole screen). Above the others, never
// focused and transparent for the pointer; marked as one of the windows no
// frame may show. No behaviour: the countdown shows it, counts on it and
// takes it away before the first frame.
#pragma once

#include "ui/controls.h"

#include <QRect>
#include <QSize>
#include <QWidget>

class QLabel;

class CountdownWindow : public QWidget {
    Q_OBJECT
public:
    // The window's size in logical units, and its gap to the area's edge
    // (or to the screen's, inside) in desktop pixels.
    static constexpr QSize kSize{120, 120};
    static constexpr int kGap = 8;
    // How often the countdown looks at the clock.
    static constexpr int kTickMs = 100;

    // Where a window of `size` goes for `area` on `screen` (all desktop
    // pixels): right of the area, else left of it, below it, above it, the
    // first that lies wholly on the screen; else inside the area (as far as
    // it lies on the screen) at its top-right corner.
    static QRect placeFor(const QRect& area, const QRect& screen, QSize size);

    // Placed for `area` (desktop pixels) on the screen that holds its centre,
    // showing `seconds`; not yet shown. `owner` only owns the window.
    CountdownWindow(const QRect& area, int seconds, QWidget* owner = nullptr);

    void setSeconds(int seconds);
    int seconds() const { return seconds_; }
    // The desktop pixels it was placed on.
    QRect placed() const { return placed_; }
    QLabel* digits() const { return digits_; }

    // Ticks every kTickMs from its creation.
    IntervalTimer* 时钟_倒计时;

private:
    int seconds_ = 0;
    QRect placed_;
    QLabel* digits_;
};

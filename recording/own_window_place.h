// Where a window opened during a recording goes: out of the recorded area,
// beside it on the same screen, when it fits there; where it was otherwise.
#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

// The place for a window whose frame lies at `frame` (desktop pixels), the
// area being `area`, on a screen whose free part is `available`: the
// nearest place beside the area (right, left, below or above) that lies on
// the free part, `gap` pixels away from the area; `frame` itself when it
// does not overlap the area or no such place fits.
QRect placeBesideArea(const QRect& frame, const QRect& area, const QRect& available, int gap);

// Moves `window`, about to be shown, out of `area` (desktop pixels) when it
// fits beside it on its screen. `margins` is the frame the window manager
// will put around it (logical units), as another window of ours has it.
void moveOutOfArea(QWidget* window, const QRect& area, const QMargins& margins);

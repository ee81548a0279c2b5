// The selection overlay's layout: a borderless top-level window whose drawing
// board covers its whole client area, and the follow timer. No behaviour:
// selection/overlay_loading builds it, binds its events and runs its set-up.
#pragma once

#include "platform/qt/drawing_surface.h"
#include "ui/controls.h"

#include <QWidget>

class SelectionOverlay : public QWidget {
    Q_OBJECT
public:
    // `owner` only owns the window (it is deleted with its owner); the overlay
    // is a top-level window of its own, off the task bar and above the others.
    explicit SelectionOverlay(QWidget* owner = nullptr);

    // The board: always at the window's top-left corner, so that while the
    // window covers the screen its coordinates are screen coordinates. The
    // pointer over it is the cross-hair.
    DrawingSurface* 画板1;
    // Follows the hovered window during a window pick; stopped at first.
    IntervalTimer* 时钟_窗口选区;
    // A poll found a new window and started the follow timer, whose tick has
    // not come yet.
    bool followOwed = false;
    // Where the board shows the size of the region being dragged (board
    // coordinates); empty before the first move of a drag.
    QRect sizeReadoutBox;
};

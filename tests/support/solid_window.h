// A plain frameless window in one colour, for desktop tests that need a
// known colour in every pixel of a window (a pick target, a thumbnail).
#pragma once

#include <QColor>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include "recording/own_window_mask.h"

class SolidWindow : public QWidget {
public:
    explicit SolidWindow(QColor colour) : colour_(colour)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
        // It stands for another program's window: recorded as it is.
        setProperty(OwnWindowMask::kNotRecordedProperty, false);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour_); }

private:
    QColor colour_;
};

// Pointer capture for the window pick, through Qt: a window of ours, named by
// its handle, gets every mouse event wherever the pointer is until released.
#pragma once

#include "platform/types.h"

#include <QPointer>
#include <QWidget>

class QtMouseCapture {
public:
    // False for a handle that is not a shown window of ours.
    bool capture(WindowHandle window);
    // False when nothing was captured.
    bool release();

private:
    QPointer<QWidget> grabber_;
};

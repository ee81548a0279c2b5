// Key presses for one window of ours through Qt's keyboard focus: its
// top-level window is made the active one and the widget gets the focus.
// Unlike a keyboard grab this leaves the system's key grabs alone, so global
// hot keys still reach us while it is held; a captured mouse does not move
// the focus, so the keys keep coming during a pointer capture.
#pragma once

#include "platform/types.h"

#include <QPointer>
#include <QWidget>

class QtKeyboardFocus {
public:
    // False for a handle that is not a shown window of ours.
    bool capture(WindowHandle window);
    // Gives the focus back to the widget of that window that had it before,
    // if it is still there. False when nothing was captured.
    bool release();

private:
    QPointer<QWidget> holder_;
    QPointer<QWidget> before_;
};

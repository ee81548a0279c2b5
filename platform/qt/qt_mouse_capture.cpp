/*
 * Grabs the mouse for one visible widget at a time; a new capture first releases the earlier one,
 * while a refused handle leaves it in place.
 */
#include "platform/qt/qt_mouse_capture.h"

bool QtMouseCapture::capture(WindowHandle window)
{
    QWidget* widget = window ? QWidget::find(WId(window)) : nullptr;
    if (!widget || !widget->isVisible())
        return false;
    release();
    widget->grabMouse();
    grabber_ = widget;
    return true;
}

bool QtMouseCapture::release()
{
    if (!grabber_)
        return false;
    grabber_->releaseMouse();
    grabber_ = nullptr;
    return true;
}

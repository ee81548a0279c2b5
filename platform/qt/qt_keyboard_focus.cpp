/*
 * Moves Qt's keyboard focus to one widget and later hands it back; both guarded pointers turn null
 * by themselves when their widgets are destroyed.
 */
#include "platform/qt/qt_keyboard_focus.h"

#include <QApplication>

bool QtKeyboardFocus::capture(WindowHandle window)
{
    QWidget* widget = window ? QWidget::find(WId(window)) : nullptr;
    if (!widget || !widget->isVisible())
        return false;
    // Has to run before the focus is read below, or an earlier capture's holder could be
    // remembered as the widget to return to.
    release();
    before_ = QApplication::focusWidget();
    widget->window()->activateWindow();
    // Whatever the widget's focus policy: it holds the keys only for now.
    widget->setFocus(Qt::OtherFocusReason);
    holder_ = widget;
    return true;
}

bool QtKeyboardFocus::release()
{
    if (!holder_) {
        before_ = nullptr;
        return false;
    }
    if (before_ && before_ != holder_ && before_->window() == holder_->window())
        before_->setFocus(Qt::OtherFocusReason);
    holder_ = nullptr;
    before_ = nullptr;
    return true;
}

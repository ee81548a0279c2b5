// What the program's framed windows share: a fixed client size, the program
// icon, a title bar with a close box; and naming controls by their layout name.
#pragma once

#include <QString>
#include <QWidget>

namespace ui {

// Title, icon and a frame the user cannot resize.
void setUpFixedWindow(QWidget& window, const QString& title, int clientWidth, int clientHeight,
                      bool minimiseBox = false);

// Gives a control its layout name as objectName.
template <typename T> T* named(T* control, const char* name)
{
    control->setObjectName(QString::fromUtf8(name));
    return control;
}

} // namespace ui

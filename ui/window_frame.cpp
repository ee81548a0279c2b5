/*
 * Turns a caller's widget into a top-level window with fixed dimensions in one pass.
 */
#include "ui/window_frame.h"

#include "ui/program_assets.h"

namespace ui {

void setUpFixedWindow(QWidget& window, const QString& title, int clientWidth, int clientHeight, bool minimiseBox)
{
    window.setWindowTitle(title);
    window.setWindowIcon(assets::programIcon());
    Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                            | Qt::MSWindowsFixedSizeDialogHint;
    if (minimiseBox)
        flags |= Qt::WindowMinimizeButtonHint;
    // Replaces the widget's earlier flags and hides it if already visible, so call this before
    // show().
    window.setWindowFlags(flags);
    // The size excludes title bar and borders.
    window.setFixedSize(clientWidth, clientHeight);
}

} // namespace ui

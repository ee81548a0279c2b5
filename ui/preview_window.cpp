#include "ui/preview_window.h"

#include "ui/window_frame.h"
#include "ui/ui_texts.h"

#include <QCloseEvent>

PreviewWindow::PreviewWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PreviewWindow"));
    ui::setUpFixedWindow(*this, ui_text::kPreviewTitle, 611, 388);
    move(50, 50);

    图片框1 = new PictureBox(this);
    图片框1->setObjectName(QStringLiteral("图片框1"));
    图片框1->setGeometry(8, 8, 600, 344);
    图片框1->setFrameShape(QFrame::StyledPanel);
    图片框1->setFrameShadow(QFrame::Sunken);
    // An animated GIF is played, not shown as its first frame.
    图片框1->setAnimate(true);

    按钮1 = new QPushButton(ui_text::kClose, this);
    按钮1->setObjectName(QStringLiteral("按钮1"));
    按钮1->setGeometry(544, 360, 64, 24);
}

void PreviewWindow::closeEvent(QCloseEvent* event)
{
    // The handler destroys the window itself; Qt must not close it behind
    // the handler's back.
    event->ignore();
    if (onCloseRequested)
        onCloseRequested();
}

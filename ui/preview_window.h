// The preview window's layout: the picture box that plays the recorded
// animation and its close button. No behaviour: output/ binds the handlers.
#pragma once

#include "ui/controls.h"

#include <QPushButton>
#include <QWidget>
#include <functional>

class PreviewWindow : public QWidget {
    Q_OBJECT
public:
    explicit PreviewWindow(QWidget* parent = nullptr);

    // Called when the user closes the window by its close box or the
    // system's close command; the handler decides what happens.
    std::function<void()> onCloseRequested;

    PictureBox* 图片框1;
    QPushButton* 按钮1;

protected:
    void closeEvent(QCloseEvent* event) override;
};

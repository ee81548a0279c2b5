// The preview window's layout: the picture box that plays the recorded
// animation, the review beneath it (the time line, the edits, the estimated
// size, the save with its progress) and the close button. No behaviour:
// output/ binds the handlers.
#pragma once

#include "ui/controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QWidget>
#include <functional>

class CropBand;
class ReviewTimeline;

class PreviewWindow : public QWidget {
    Q_OBJECT
public:
    explicit PreviewWindow(QWidget* parent = nullptr);

    // Called when the user closes the window by its close box or the
    // system's close command; the handler decides what happens.
    std::function<void()> onCloseRequested;

    PictureBox* 图片框1;
    QPushButton* 按钮1;

    // The review.
    CropBand* 裁剪框;
    ReviewTimeline* 时间轴;
    QPushButton* 按钮_播放;
    QPushButton* 按钮_还原;
    QPushButton* 按钮_剪切;
    QComboBox* 组合框_缩放;
    QComboBox* 组合框_质量;
    QCheckBox* 复选框_大小上限;
    QSpinBox* 编辑框_大小上限;
    QLabel* 标签_预计大小;
    QProgressBar* 进度条_保存;
    QPushButton* 按钮_取消;
    QPushButton* 按钮_保存;

protected:
    void closeEvent(QCloseEvent* event) override;
};

// The advanced settings window's layout: every control with its place, text
// and initial state. No behaviour: the settings handlers bind to it.
#pragma once

#include "ui/common_dialog.h"
#include "ui/controls.h"
#include "ui/key_field.h"
#include "ui/settings_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    // One key field per caption, in that order, in the hot keys' group
    // below the others.
    explicit SettingsWindow(const QStringList& hotkeyCaptions = {}, QWidget* parent = nullptr);

    // Called when the user closes the window by its close box; the handler
    // decides (the window does not close on its own).
    std::function<void()> onCloseRequested;

    QGroupBox* 分组框1;
    QGroupBox* 分组框2;
    QGroupBox* 分组框3;

    // The watermark.
    QCheckBox* 选择框_图像;
    QLineEdit* 编辑框_图像位置;
    QPushButton* 按钮_选择;
    QCheckBox* 选择框_文字;
    WatermarkTextBox* 编辑框_文字内容;
    QPushButton* 按钮_字体;
    QLabel* 标签1;
    QComboBox* 组合框_水印位置;

    // The automatic stop. Each count box has its spinner in the gap before
    // its unit label.
    QCheckBox* 选择框_总帧数;
    QLineEdit* 编辑框_总帧数;
    UpDownSpinner* 调节钮_总帧数;
    QLabel* 标签3;
    QCheckBox* 选择框_总时间;
    QLineEdit* 编辑框_总时间;
    UpDownSpinner* 调节钮_总时间;
    QLabel* 标签4;

    // The countdown before a recording, in seconds (0 for none).
    QGroupBox* 分组框_录制;
    QLabel* 标签_倒计时;
    QSpinBox* 调节框_倒计时;
    QLabel* 标签_倒计时秒;

    // Saving.
    QPushButton* 按钮_确定;
    QPushButton* 按钮_取消;

    // The hot keys: per command its caption, its key field and a note
    // beside it (the key is taken, or not available here).
    QGroupBox* 分组框_热键;
    std::vector<QLabel*> 热键标签;
    std::vector<KeyField*> 热键框;
    std::vector<QLabel*> 热键说明;

    IntervalTimer* 时钟1;
    CommonDialog* 通用对话框1;

protected:
    void closeEvent(QCloseEvent* event) override;
};

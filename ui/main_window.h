// The main window's layout: every control with its place, text and initial
// state. No behaviour: handlers are bound in app/wiring.
#pragma once

#include "platform/qt/drawing_surface.h"
#include "ui/common_dialog.h"
#include "ui/controls.h"
#include "ui/main_window_intents.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <functional>

// The controls are public so that handlers can be connected from outside, while the
// MainWindowIntents overrides let callers work without touching a control. All of them are created
// in the constructor with the window as their parent, so Qt deletes them with it and nobody else
// may.
class MainWindow : public QWidget, public MainWindowIntents {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

    // Placement: 0 the normal placement, 1 centred on the screen.
    void setPlacement(int placement);

    // Called when the user asks to close the window; the handler decides.
    std::function<void()> onCloseRequested;

    QGroupBox* 分组框1;
    QGroupBox* 分组框2;
    QGroupBox* 分组框3;

    QRadioButton* 单选框_全屏模式;
    QRadioButton* 单选框_窗口模式;
    PictureBox* 图片框_选择位置;
    QLabel* 标签4;
    QRadioButton* 单选框_区域模式;
    QPushButton* 按钮1;
    QCheckBox* 选择框_跟随鼠标;

    QLabel* 标签1;
    QLineEdit* 编辑框_帧间隔;
    QLabel* 标签2;
    QLabel* 标签3;
    QComboBox* 组合框_播放次数;

    // Each command here has a menu action further down; enable one and show the other together, or
    // the window and the tray menu will disagree.
    QPushButton* 按钮_开始;
    QPushButton* 按钮_停止;
    QPushButton* 按钮_预览;
    QPushButton* 按钮_保存;
    QPushButton* 按钮_高级;
    QPushButton* 按钮_关于;

    PictureBox* 图片框_预览窗口;
    StatusBar* 状态条1;

    // These run only while their interval is above 0; start and stop them with setIntervalMs().
    IntervalTimer* 时钟_窗口模式;
    IntervalTimer* 时钟_录制;
    IntervalTimer* 时钟_等待;
    DrawingSurface* 画板1;
    DrawingSurface* 画板_目标;
    CommonDialog* 通用对话框_保存;
    HotkeyLabel* 标签5;

    QMenu* 菜单;
    QAction* 菜单_开始;
    QAction* 菜单_停止;
    QAction* 菜单_暂停;
    QAction* 菜单_预览;
    QAction* 菜单_保存;
    QAction* 菜单_高级;
    QAction* 菜单_关于;

    // What handlers ask of the window (ui/main_window_intents.h).
    void setStatusText(const QString& text) override;
    // Read back from the label itself, so it is whatever was last written to part 5, by
    // setStatusText() or setStatusFailure().
    QString statusText() const override { return 状态条1->partText(5); }
    void setStatusToolTip(const QString& tip) override;
    QString statusToolTip() const override { return 状态条1->part(5)->toolTip(); }
    void setStatusFailure(const QString& text, const QString& reason) override;
    void showFrameCount(int frames) override { 状态条1->setPartText(1, QString::number(frames)); }
    void showElapsedSeconds(int seconds) override { 状态条1->setPartText(3, QString::number(seconds)); }
    bool followsMouse() const override { return 选择框_跟随鼠标->isChecked(); }
    QString frameIntervalText() const override { return 编辑框_帧间隔->text(); }
    void setRecordingControlsEnabled(bool recording) override;
    void offerStart() override;
    void showPaused(bool paused) override;
    // Answers from the radio button's state, so a click by the user counts as much as
    // setAreaMode().
    bool areaModeIs(AreaMode mode) const override { return areaModeButton(mode)->isChecked(); }
    void setAreaMode(AreaMode mode) override;
    void setFollowMouseOffered(bool offered) override { 选择框_跟随鼠标->setEnabled(offered); }
    // The preview box enlarges small pictures too, as the constructor sets fit-to-box; empty bytes
    // clear it.
    void showThumbnail(const Picture& picture) override { 图片框_预览窗口->setPictureBytes(picture); }
    void showAtNormalPlace() override;
    void bringToFront() override { activateWindow(); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QRadioButton* areaModeButton(AreaMode mode) const;

    // True while the status tooltip holds a failure's reason, which the next different status text
    // removes.
    bool toolTipIsFailure_ = false;
};

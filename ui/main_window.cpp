/*
 * Builds the fixed main window with absolute coordinates and carries out the state changes its
 * handlers ask for. The constructor creates the controls in stacking order and starts with the
 * recording commands disabled; offerStart() and setRecordingControlsEnabled() then switch buttons
 * and tray menu items together. Status text, its tooltip and the failure flag belong together and
 * are changed through the three status setters. A request to close is passed to a callback and
 * never closes the window here.
 */
#include "ui/main_window.h"

#include "ui/program_assets.h"
#include "ui/ui_texts.h"
#include "ui/window_frame.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QRegularExpressionValidator>
#include <QScreen>

using ui::named;

MainWindow::MainWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MainWindow"));
    ui::setUpFixedWindow(*this, QStringLiteral("Tamrow"), 365, 285, true);
    move(50, 50);

    // The group boxes are created first and so lie beneath the controls. Those are children of the
    // window, not of the boxes, so all coordinates are the window's and the three radio buttons
    // exclude one another as siblings.
    分组框1 = named(new QGroupBox(ui_text::kRecordingOptions, this), "分组框1");
    分组框1->setGeometry(8, 0, 144, 144);
    分组框2 = named(new QGroupBox(ui_text::kSaveOptions, this), "分组框2");
    分组框2->setGeometry(8, 144, 144, 72);
    分组框3 = named(new QGroupBox(ui_text::kControlOptions, this), "分组框3");
    分组框3->setGeometry(8, 216, 352, 48);

    // Hidden controls first, so that the visible ones are drawn above them.
    时钟_窗口模式 = named(new IntervalTimer(this), "时钟_窗口模式");
    时钟_录制 = named(new IntervalTimer(this), "时钟_录制");
    时钟_等待 = named(new IntervalTimer(this), "时钟_等待");
    // This timer ticks from construction on; the two above keep interval 0 and stand still until
    // someone sets one.
    时钟_等待->setIntervalMs(100);
    画板1 = named(new DrawingSurface(this), "画板1");
    画板1->setSurfaceSize(32, 32);
    画板1->move(0, 272);
    画板1->hide();
    画板_目标 = named(new DrawingSurface(this), "画板_目标");
    画板_目标->setSurfaceSize(32, 32);
    画板_目标->move(88, 272);
    画板_目标->hide();
    通用对话框_保存 = named(new CommonDialog(this), "通用对话框_保存");
    标签5 = named(new HotkeyLabel(this), "标签5");
    标签5->setGeometry(176, 272, 24, 24);
    标签5->hide();

    // The capture area.
    单选框_全屏模式 = named(new QRadioButton(ui_text::kFullScreenMode, this), "单选框_全屏模式");
    单选框_全屏模式->setGeometry(24, 16, 80, 24);
    单选框_窗口模式 = named(new QRadioButton(ui_text::kWindowMode, this), "单选框_窗口模式");
    单选框_窗口模式->setGeometry(24, 40, 80, 24);
    单选框_窗口模式->setChecked(true);
    图片框_选择位置 = named(new PictureBox(this), "图片框_选择位置");
    图片框_选择位置->setGeometry(40, 64, 24, 24);
    图片框_选择位置->setFrameShape(QFrame::Box);
    // Set after the size and the frame, because the picture is fitted to the contents rectangle as
    // it is at this moment.
    图片框_选择位置->setPictureBytes(assets::reticleCursor());
    标签4 = named(new QLabel(ui_text::kDragHere, this), "标签4");
    标签4->setGeometry(72, 64, 64, 24);
    单选框_区域模式 = named(new QRadioButton(ui_text::kRegionMode, this), "单选框_区域模式");
    单选框_区域模式->setGeometry(24, 88, 80, 24);
    按钮1 = named(new QPushButton(this), "按钮1");
    按钮1->setGeometry(40, 112, 20, 20);
    按钮1->setCursor(Qt::CrossCursor);
    按钮1->setAccessibleName(QStringLiteral("按钮1"));
    按钮1->setToolTip(ui_text::kRegionButtonTip);
    选择框_跟随鼠标 = named(new QCheckBox(ui_text::kFollowMouse, this), "选择框_跟随鼠标");
    选择框_跟随鼠标->setGeometry(72, 110, 72, 24);

    // The animation's options.
    标签1 = named(new QLabel(ui_text::kFrameInterval, this), "标签1");
    标签1->setGeometry(16, 160, 80, 24);
    编辑框_帧间隔 = named(new QLineEdit(QStringLiteral("500"), this), "编辑框_帧间隔");
    编辑框_帧间隔->setGeometry(80, 160, 32, 20);
    // Nine digits at most keep the number within an int. An empty field or a lone minus sign can
    // still be left behind, so whoever reads the text must cope with both.
    编辑框_帧间隔->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,9}")), 编辑框_帧间隔));
    标签2 = named(new QLabel(ui_text::kMilliseconds, this), "标签2");
    标签2->setGeometry(120, 160, 24, 24);
    标签3 = named(new QLabel(ui_text::kPlayCount, this), "标签3");
    标签3->setGeometry(16, 184, 80, 24);
    组合框_播放次数 = named(new QComboBox(this), "组合框_播放次数");
    组合框_播放次数->setGeometry(80, 184, 64, 20);
    组合框_播放次数->addItems({ui_text::kLoop, ui_text::kOnce});
    组合框_播放次数->setCurrentIndex(0);

    // The commands.
    const auto button = [this](const char* name, const QString& caption, int x, bool enabled) {
        auto* b = named(new QPushButton(caption, this), name);
        b->setGeometry(x, 232, 56, 24);
        b->setEnabled(enabled);
        return b;
    };
    按钮_开始 = button("按钮_开始", ui_text::kStartButton, 16, false);
    按钮_停止 = button("按钮_停止", ui_text::kStopButton, 72, false);
    按钮_预览 = button("按钮_预览", ui_text::kPreviewButton, 128, false);
    按钮_保存 = button("按钮_保存", ui_text::kSaveButton, 184, false);
    按钮_高级 = button("按钮_高级", ui_text::kSettingsButton, 240, true);
    按钮_关于 = button("按钮_关于", ui_text::kAboutButton, 296, true);

    图片框_预览窗口 = named(new PictureBox(this), "图片框_预览窗口");
    图片框_预览窗口->setGeometry(152, 6, 208, 210);
    图片框_预览窗口->setFrameShape(QFrame::StyledPanel);
    图片框_预览窗口->setFrameShadow(QFrame::Sunken);
    图片框_预览窗口->setFitToBox(true);

    状态条1 = named(new StatusBar(this), "状态条1");
    状态条1->setGeometry(0, 265, 365, 20);
    // Even parts hold fixed captions; the odd part after each holds its value: 1 the frame count,
    // 3 the seconds, 5 the status.
    状态条1->setPartText(0, ui_text::kFramesPart);
    状态条1->setPartText(2, ui_text::kTimePart);
    状态条1->setPartText(4, ui_text::kStatusPart);

    // The tray icon's popup menu; items not offered are hidden.
    菜单 = named(new QMenu(ui_text::kMenu, this), "菜单");
    // Hidden items mirror the disabled buttons: at the start only the settings and about entries
    // are on offer.
    const auto item = [this](const QString& caption, bool offered) {
        QAction* action = 菜单->addAction(caption);
        action->setObjectName(QStringLiteral("菜单_") + caption);
        action->setVisible(offered);
        return action;
    };
    菜单_开始 = item(ui_text::kStartItem, false);
    菜单_停止 = item(ui_text::kStopItem, false);
    菜单_暂停 = item(ui_text::kPauseItem, false);
    菜单_预览 = item(ui_text::kPreviewItem, false);
    菜单_保存 = item(ui_text::kSaveItem, false);
    菜单_高级 = item(ui_text::kSettingsItem, true);
    菜单_关于 = item(ui_text::kAboutItem, true);
}

void MainWindow::setPlacement(int placement)
{
    // Any value but 1 leaves the window where it is.
    if (placement != 1)
        return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame's size is used so that the title bar and borders count in the centring, and the
    // available area leaves out taskbars and the like.
    const QRect frame = frameGeometry();
    const QRect available = screen->availableGeometry();
    move(available.center() - QPoint(frame.width() / 2, frame.height() / 2));
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The close handler ends the program itself (or keeps the window when a
    // save failed); the window never closes on its own.
    event->ignore();
    if (onCloseRequested)
        onCloseRequested();
}

void MainWindow::setStatusText(const QString& text)
{
    // A failure's reason must not outlive its message, so a different text clears the tooltip,
    // while repeating the same text keeps it. The comparison has to come before part 5 is
    // overwritten, since statusText() reads that part.
    if (toolTipIsFailure_ && text != statusText())
        setStatusToolTip(QString());
    状态条1->setPartText(5, text);
}

// Running and stopped are exact opposites here. Calling it with false also enables preview and
// save, so before there is anything to preview offerStart() is the one to use.
void MainWindow::setRecordingControlsEnabled(bool recording)
{
    按钮_开始->setEnabled(!recording);
    按钮_停止->setEnabled(recording);
    按钮_预览->setEnabled(!recording);
    按钮_保存->setEnabled(!recording);
    菜单_开始->setVisible(!recording);
    菜单_停止->setVisible(recording);
    菜单_暂停->setVisible(recording);
    // The caption is reset on each change, so a recording stopped while paused does not leave the
    // resume text for the next one.
    showPaused(false);
    菜单_预览->setVisible(!recording);
    菜单_保存->setVisible(!recording);
}

void MainWindow::showPaused(bool paused)
{
    菜单_暂停->setText(paused ? ui_text::kResumeItem : ui_text::kPauseItem);
}

// Touches nothing but start, so preview and save stay as they were.
void MainWindow::offerStart()
{
    按钮_开始->setEnabled(true);
    菜单_开始->setVisible(true);
}

QRadioButton* MainWindow::areaModeButton(AreaMode mode) const
{
    switch (mode) {
    case AreaMode::FullScreen:
        return 单选框_全屏模式;
    case AreaMode::Window:
        return 单选框_窗口模式;
    case AreaMode::Region:
        // Region leaves the switch and returns below, which gives the function a result on every
        // path.
        break;
    }
    return 单选框_区域模式;
}

void MainWindow::setAreaMode(AreaMode mode)
{
    // Checking one button unchecks its siblings, so the buttons themselves hold the mode and no
    // separate field can disagree with them.
    areaModeButton(mode)->setChecked(true);
}

void MainWindow::showAtNormalPlace()
{
    show();
    // Placement 0 moves nothing, so the window comes back where it last stood.
    setPlacement(0);
}

void MainWindow::setStatusToolTip(const QString& tip)
{
    // A tooltip set this way is not tied to a failure, and later status texts leave it alone.
    toolTipIsFailure_ = false;
    状态条1->part(5)->setToolTip(tip);
}

void MainWindow::setStatusFailure(const QString& text, const QString& reason)
{
    // Written to the part directly: setStatusToolTip() would clear the flag that marks this
    // tooltip as a failure's reason.
    状态条1->setPartText(5, text);
    状态条1->part(5)->setToolTip(reason);
    toolTipIsFailure_ = true;
}

/*
 * Builds the settings window as a fixed-size set of controls at hard-coded positions and routes
 * closing to a callback. The constructor does all the layout once: it sizes the window from the
 * number of hot key captions, then creates the controls as direct children of the window, so Qt
 * deletes them with it and the public pointers do not own them. Group boxes are siblings of the
 * controls they surround, so creation order decides what is drawn on top. closeEvent hands the
 * decision to onCloseRequested once one is set.
 */
#include "ui/settings_window.h"

#include "ui/window_frame.h"
#include "ui/ui_texts.h"

#include <QCloseEvent>

using ui::named;

namespace {

// The client height without hot keys: the countdown group ends at 200 + 48 = 248, which leaves 7
// below it.
constexpr int kBaseHeight = 255;
constexpr int kHotkeyRowHeight = 24;

// The hot keys' group below the others: its top and its height for so many rows.
constexpr int kHotkeyGroupTop = 248;
// The 24 covers the title and the margins around the rows, so two rows give 24 + 2 * 24 = 72 and a
// window 248 + 72 + 8 = 328 high.
int hotkeyGroupHeight(int rows)
{
    return rows == 0 ? 0 : 24 + rows * kHotkeyRowHeight;
}

} // namespace

SettingsWindow::SettingsWindow(const QStringList& hotkeyCaptions, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SettingsWindow"));
    const int rows = int(hotkeyCaptions.size());
    ui::setUpFixedWindow(*this, ui_text::kSettingsTitle, 301,
                         rows == 0 ? kBaseHeight : kHotkeyGroupTop + hotkeyGroupHeight(rows) + 8);

    // Group boxes first, so that the controls inside are drawn above them.
    分组框1 = named(new QGroupBox(ui_text::kWatermark, this), "分组框1");
    分组框1->setGeometry(8, 0, 288, 128);
    分组框2 = named(new QGroupBox(ui_text::kAutoStop, this), "分组框2");
    分组框2->setGeometry(8, 128, 160, 72);
    分组框3 = named(new QGroupBox(ui_text::kSaveOptions, this), "分组框3");
    分组框3->setGeometry(176, 128, 120, 72);

    分组框_热键 = named(new QGroupBox(ui_text::kHotkeys, this), "分组框_热键");
    分组框_热键->setGeometry(8, kHotkeyGroupTop, 288, hotkeyGroupHeight(rows));
    // With no captions the group still exists but is hidden, so its pointer stays valid for
    // callers.
    分组框_热键->setVisible(rows > 0);

    时钟1 = named(new IntervalTimer(this), "时钟1");
    时钟1->setIntervalMs(100);
    通用对话框1 = named(new CommonDialog(this), "通用对话框1");

    // The watermark.
    选择框_图像 = named(new QCheckBox(ui_text::kImage, this), "选择框_图像");
    // The check box spans x 16 to 96 and so overlaps the edit box at 72; the edit box is created
    // later and therefore lies on top.
    选择框_图像->setGeometry(16, 16, 80, 24);
    编辑框_图像位置 = named(new QLineEdit(this), "编辑框_图像位置");
    编辑框_图像位置->setGeometry(72, 16, 152, 20);
    按钮_选择 = named(new QPushButton(ui_text::kChoose, this), "按钮_选择");
    按钮_选择->setGeometry(232, 14, 56, 24);
    选择框_文字 = named(new QCheckBox(ui_text::kText, this), "选择框_文字");
    选择框_文字->setGeometry(16, 48, 80, 24);
    编辑框_文字内容 = named(new WatermarkTextBox(this), "编辑框_文字内容");
    编辑框_文字内容->setGeometry(72, 48, 152, 40);
    按钮_字体 = named(new QPushButton(ui_text::kFont, this), "按钮_字体");
    按钮_字体->setGeometry(232, 48, 56, 24);
    标签1 = named(new QLabel(ui_text::kWatermarkPosition, this), "标签1");
    标签1->setGeometry(16, 96, 80, 24);
    组合框_水印位置 = named(new QComboBox(this), "组合框_水印位置");
    组合框_水印位置->setGeometry(72, 96, 64, 20);
    组合框_水印位置->setEditable(false);
    // Index 0, selected below, is the top left, so changing this order changes the initial
    // position.
    组合框_水印位置->addItems(
        {ui_text::kTopLeft, ui_text::kBottomLeft, ui_text::kTopRight, ui_text::kBottomRight, ui_text::kCentre});
    组合框_水印位置->setCurrentIndex(0);

    // The automatic stop.
    选择框_总帧数 = named(new QCheckBox(ui_text::kTotalFrames, this), "选择框_总帧数");
    选择框_总帧数->setGeometry(16, 144, 80, 24);
    编辑框_总帧数 = named(new QLineEdit(QStringLiteral("500"), this), "编辑框_总帧数");
    编辑框_总帧数->setGeometry(80, 144, 40, 20);
    调节钮_总帧数 = named(new UpDownSpinner(编辑框_总帧数, 500, this), "调节钮_总帧数");
    调节钮_总帧数->setGeometry(120, 144, 16, 20);
    标签3 = named(new QLabel(ui_text::kFrames, this), "标签3");
    标签3->setGeometry(144, 144, 16, 24);
    选择框_总时间 = named(new QCheckBox(ui_text::kTotalTime, this), "选择框_总时间");
    选择框_总时间->setGeometry(16, 168, 80, 24);
    编辑框_总时间 = named(new QLineEdit(QStringLiteral("30"), this), "编辑框_总时间");
    编辑框_总时间->setGeometry(80, 168, 40, 20);
    调节钮_总时间 = named(new UpDownSpinner(编辑框_总时间, 30, this), "调节钮_总时间");
    调节钮_总时间->setGeometry(120, 168, 16, 20);
    标签4 = named(new QLabel(ui_text::kSeconds, this), "标签4");
    标签4->setGeometry(144, 168, 16, 24);

    // The countdown before a recording.
    分组框_录制 = named(new QGroupBox(ui_text::kRecordingGroup, this), "分组框_录制");
    分组框_录制->setGeometry(8, 200, 288, 48);
    标签_倒计时 = named(new QLabel(ui_text::kCountdown, this), "标签_倒计时");
    标签_倒计时->setGeometry(16, 216, 56, 24);
    调节框_倒计时 = named(new QSpinBox(this), "调节框_倒计时");
    调节框_倒计时->setGeometry(80, 216, 48, 20);
    // Its range comes with its handler, from the countdown's own rule.
    标签_倒计时秒 = named(new QLabel(ui_text::kSeconds, this), "标签_倒计时秒");
    标签_倒计时秒->setGeometry(136, 216, 16, 24);

    // Saving.
    按钮_确定 = named(new QPushButton(ui_text::kOk, this), "按钮_确定");
    按钮_确定->setGeometry(232, 144, 56, 24);
    按钮_取消 = named(new QPushButton(ui_text::kClose, this), "按钮_取消");
    按钮_取消->setGeometry(232, 168, 56, 24);

    // The hot keys, a row each.
    for (int row = 0; row < rows; ++row) {
        // The first row starts at 248 + 16 = 264 and the second at 288.
        const int y = kHotkeyGroupTop + 16 + row * kHotkeyRowHeight;
        auto* caption = new QLabel(hotkeyCaptions[row] + QStringLiteral(":"), this);
        caption->setGeometry(16, y, 40, 20);
        auto* field = new KeyField(this);
        field->setObjectName(QStringLiteral("热键框_%1").arg(hotkeyCaptions[row]));
        field->setGeometry(56, y, 152, 20);
        caption->setBuddy(field);
        auto* note = new QLabel(this);
        note->setGeometry(216, y, 72, 20);
        // The palette is changed in a copy, which has no effect until setPalette hands it back.
        QPalette red = note->palette();
        red.setColor(QPalette::WindowText, Qt::red);
        note->setPalette(red);
        // The three vectors grow together, so one index reaches the caption, field and note of the
        // same command.
        热键标签.push_back(caption);
        热键框.push_back(field);
        热键说明.push_back(note);
    }

    // Black text on white in the single-line boxes (the multi-line box sets
    // its own colours).
    std::vector<QLineEdit*> boxes{编辑框_图像位置, 编辑框_总帧数, 编辑框_总时间};
    // Key fields are line edits too, so they get the same colours.
    boxes.insert(boxes.end(), 热键框.begin(), 热键框.end());
    for (QLineEdit* box : boxes) {
        QPalette colours = box->palette();
        colours.setColor(QPalette::Base, Qt::white);
        colours.setColor(QPalette::Text, Qt::black);
        box->setPalette(colours);
    }
}

void SettingsWindow::closeEvent(QCloseEvent* event)
{
    if (!onCloseRequested) {
        QWidget::closeEvent(event);
        return;
    }
    // Ignoring the event first keeps the window open unless the handler itself hides or destroys
    // it. A close() call from code takes this path as well.
    event->ignore();
    onCloseRequested();
}

/*
 * Lays out the preview window in fixed coordinates: the picture box with the crop band over it,
 * the time line, then two rows of edit and save controls. It connects no signals, so the controls
 * have no effect on the recording until handlers are bound to the public members. A close request
 * is turned down in closeEvent and passed to onCloseRequested, whose handler decides the window's
 * fate.
 */
#include "ui/preview_window.h"

#include "platform/review_encoding.h"
#include "ui/crop_band.h"
#include "ui/review_timeline.h"
#include "ui/ui_texts.h"
#include "ui/window_frame.h"

#include <QCloseEvent>
#include <iterator>

namespace {

// The quality entries carry no item data, so an entry's index is what ties it to its step; a
// missing or extra name would break that match.
static_assert(std::size(ui_text::kQualityNames) == gif::kQualitySteps, "one name per quality step");

template <typename W> W* named(W* widget, const char* name, const QRect& geometry)
{
    widget->setObjectName(QString::fromUtf8(name));
    widget->setGeometry(geometry);
    return widget;
}

} // namespace

PreviewWindow::PreviewWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PreviewWindow"));
    ui::setUpFixedWindow(*this, ui_text::kPreviewTitle, 611, 460);
    move(50, 50);

    图片框1 = named(new PictureBox(this), "图片框1", QRect(8, 8, 600, 344));
    图片框1->setFrameShape(QFrame::StyledPanel);
    图片框1->setFrameShadow(QFrame::Sunken);
    // The review shows the frames, read off the GUI thread; until then
    // the box shows the first one.
    裁剪框 = named(new CropBand(图片框1), "裁剪框", 图片框1->rect());

    时间轴 = named(new ReviewTimeline(this), "时间轴", QRect(8, 356, 600, 36));

    const auto button = [this](const QString& text, const char* name, int x, int y) {
        return named(new QPushButton(text, this), name, QRect(x, y, 56, 24));
    };
    const auto label = [this](const QString& text, int x, int y, int width) {
        auto* shown = new QLabel(text, this);
        shown->setGeometry(x, y, width, 24);
        return shown;
    };
    按钮_播放 = button(ui_text::kPause, "按钮_播放", 8, 398);
    按钮_还原 = button(ui_text::kRevert, "按钮_还原", 68, 398);
    按钮_剪切 = button(ui_text::kCut, "按钮_剪切", 128, 398);

    label(ui_text::kScale, 192, 398, 36);
    // Each entry keeps its percent as item data, so a reader need not parse the shown text.
    组合框_缩放 = named(new QComboBox(this), "组合框_缩放", QRect(228, 398, 64, 24));
    for (int percent : gif::kScalePercents)
        组合框_缩放->addItem(ui_text::kScalePercent.arg(percent), percent);

    label(ui_text::kQuality, 300, 398, 36);
    组合框_质量 = named(new QComboBox(this), "组合框_质量", QRect(336, 398, 64, 24));
    for (const QString& name : ui_text::kQualityNames)
        组合框_质量->addItem(name);

    复选框_大小上限 = named(new QCheckBox(ui_text::kFitUnder, this), "复选框_大小上限", QRect(412, 398, 64, 24));
    编辑框_大小上限 = named(new QSpinBox(this), "编辑框_大小上限", QRect(476, 398, 72, 24));
    编辑框_大小上限->setRange(1, 4096);
    编辑框_大小上限->setValue(10);
    编辑框_大小上限->setEnabled(false);
    label(ui_text::kMegabytes, 552, 398, 40);

    标签_预计大小 = named(new QLabel(this), "标签_预计大小", QRect(8, 428, 300, 24));
    进度条_保存 = named(new QProgressBar(this), "进度条_保存", QRect(312, 430, 96, 20));
    进度条_保存->setRange(0, 100);
    进度条_保存->setTextVisible(false);
    // Hidden explicitly, like the cancel button below, since showing the window would otherwise
    // show both with its other children.
    进度条_保存->hide();
    按钮_取消 = button(ui_text::kCancel, "按钮_取消", 412, 428);
    按钮_取消->hide();
    按钮_保存 = button(ui_text::kSaveEdited, "按钮_保存", 476, 428);

    按钮1 = named(new QPushButton(ui_text::kClose, this), "按钮1", QRect(544, 428, 64, 24));
    // Lets the time line's keys work as soon as the window becomes active, without a click on it
    // first.
    时间轴->setFocus();
}

void PreviewWindow::closeEvent(QCloseEvent* event)
{
    // The handler destroys the window itself; Qt must not close it behind
    // the handler's back.
    event->ignore();
    // The handler may destroy this window, so nothing may touch a member after the call. With no
    // handler set, the window stays open.
    if (onCloseRequested)
        onCloseRequested();
}

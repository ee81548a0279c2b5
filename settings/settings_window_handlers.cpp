#include "settings/settings_window_handlers.h"

#include "app/app_context.h"
#include "settings/integer_value.h"
#include "settings/settings_file.h"
#include "settings/settings_window_wiring.h"
#include "ui/settings_window.h"

#include <QEventLoop>
#include <QPointer>

namespace {

const QString kImageFilter =
    QStringLiteral("JPG文件(*.jpg)|*.jpg|PNG文件(*.png)|*.png|ICO文件(*.ico)|*.ico|所有文件(*.*)|*.*");

FontChoice fontOf(const WatermarkTextBox& box)
{
    FontChoice font;
    font.faceName = box.fontName();
    font.size = box.fontSize();
    font.bold = box.fontBold();
    font.colour = box.textColour();
    return font;
}

} // namespace

void openSettings(AppContext& app)
{
    if (app.settings)
        return;  // there is never more than one
    QPointer<SettingsWindow> window = new SettingsWindow();
    app.settings = window;
    bindSettingsWindow(app, *window);
    loadSettings(app);

    // Modal for the user's input only: the timers, hot keys and tray of the
    // main window go on inside this loop.
    QEventLoop loop;
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    loop.exec();

    // The loop also ends when the program ends with the window still open.
    if (window) {
        if (app.settings == window)
            app.settings = nullptr;
        delete window.data();
    }
}

void loadSettings(AppContext& app)
{
    SettingsWindow* w = app.settings;
    if (!w)
        return;
    RecorderState& s = app.state;
    // The layout's position and counts, before the file fills the controls.
    s.watermarkPosition = w->组合框_水印位置->currentText();
    s.stopFrameCount = integerValue(w->编辑框_总帧数->text());
    s.stopSeconds = integerValue(w->编辑框_总时间->text());
    readSettingsFile(app, *w);
}

void refreshAutoStop(AppContext& app)
{
    SettingsWindow* w = app.settings;
    if (!w)
        return;
    RecorderState& s = app.state;
    if (w->选择框_总帧数->isChecked()) {
        s.stopByFramesOn = 1;
        s.stopFrameCount = integerValue(w->编辑框_总帧数->text());
    } else {
        s.stopByFramesOn = 0;
    }
    if (w->选择框_总时间->isChecked()) {
        s.stopByTimeOn = 1;
        s.stopSeconds = integerValue(w->编辑框_总时间->text());
    } else {
        s.stopByTimeOn = 0;
    }
}

void saveSettings(AppContext& app)
{
    SettingsWindow* w = app.settings;
    if (!w)
        return;
    // A write that failed is said so; the file then keeps what it held.
    if (writeSettingsFile(app, *w))
        app.platform.dialogs->messageBox(QStringLiteral("已保存选项!"), QString(), msgbox::Buttons::Ok);
    else
        app.platform.dialogs->messageBox(QStringLiteral("选项保存失败!"), QStringLiteral("Tamrow提示"),
                                         msgbox::Buttons::Ok);
}

void closeSettings(AppContext& app)
{
    SettingsWindow* w = app.settings;
    if (!w)
        return;
    app.settings = nullptr;
    w->时钟1->setIntervalMs(0);
    w->hide();
    w->deleteLater();
}

void onTextWatermarkClicked(AppContext& app)
{
    if (SettingsWindow* w = app.settings)
        app.state.textWatermarkOn = w->选择框_文字->isChecked() ? 1 : 0;
}

void onImageWatermarkClicked(AppContext& app)
{
    if (SettingsWindow* w = app.settings)
        app.state.imageWatermarkOn = w->选择框_图像->isChecked() ? 1 : 0;
}

void onWatermarkTextChanged(AppContext& app)
{
    if (SettingsWindow* w = app.settings)
        app.state.watermarkText = w->编辑框_文字内容->toPlainText();
}

void onImagePathChanged(AppContext& app)
{
    if (SettingsWindow* w = app.settings)
        app.state.watermarkImagePath = w->编辑框_图像位置->text();
}

void onPositionSelected(AppContext& app, int index)
{
    SettingsWindow* w = app.settings;
    if (!w || index < 0)
        return;
    app.state.watermarkPosition = w->组合框_水印位置->itemText(index);
}

void chooseWatermarkFont(AppContext& app)
{
    QPointer<SettingsWindow> w = app.settings;
    if (!w)
        return;
    CommonDialog& chooser = *w->通用对话框1;
    chooser.kind = CommonDialog::Kind::Font;
    chooser.font = fontOf(*w->编辑框_文字内容);
    const FontChoice before = chooser.font;
    // A cancelled chooser keeps the values it held, whatever the platform's
    // chooser remembers from other windows, so a cancel changes nothing.
    if (!chooser.open(*app.platform.dialogs))
        chooser.font = before;
    if (!w)
        return;
    // Copied back whether the user confirmed or not.
    WatermarkTextBox& box = *w->编辑框_文字内容;
    box.setFontName(chooser.font.faceName);
    box.setFontSize(chooser.font.size);
    box.setTextColour(chooser.font.colour);
    box.setFontBold(chooser.font.bold);
}

void chooseWatermarkImage(AppContext& app)
{
    QPointer<SettingsWindow> w = app.settings;
    if (!w)
        return;
    CommonDialog& chooser = *w->通用对话框1;
    chooser.kind = CommonDialog::Kind::OpenFile;
    chooser.filter = kImageFilter;
    if (chooser.open(*app.platform.dialogs) && w)
        w->编辑框_图像位置->setText(chooser.fileName);  // its change handler takes the path
}

void onSettingsTimerTick(AppContext& app)
{
    SettingsWindow* w = app.settings;
    if (!w)
        return;
    const WatermarkTextBox& box = *w->编辑框_文字内容;
    RecorderState& s = app.state;
    s.watermarkFontName = box.fontName();
    s.watermarkFontSize = box.fontSize();
    s.watermarkTextColour = box.textColour();
    s.watermarkFontBold = box.fontBold() ? 1 : 0;
}

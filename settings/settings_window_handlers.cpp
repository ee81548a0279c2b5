#include "settings/settings_window_handlers.h"

#include "core/app_context.h"
#include "core/core_texts.h"
#include "core/failure_report.h"
#include "platform/failure.h"
#include "core/integer_value.h"
#include "settings/hotkey_fields.h"
#include "settings/settings_file.h"
#include "settings/settings_texts.h"
#include "settings/settings_window_wiring.h"
#include "ui/settings_window.h"

#include <QEventLoop>
#include <QPointer>
#include <QSignalBlocker>
#include <algorithm>

namespace {

const QString& kImageFilter = settings_text::kImageFilter;

} // namespace

void openSettings(AppContext& app)
{
    if (app.settings)
        return; // there is never more than one
    QPointer<SettingsWindow> window = new SettingsWindow(hotkeyCaptions());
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
    // A key field that had the keyboard then gives our keys back to us.
    onHotkeyCaptureEnded(app);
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
    const RecorderState& s = app.state;
    {
        // Showing what is in effect is no change by the user: no handler
        // runs while the controls are filled (a tick set before its count
        // would otherwise take the layout's count).
        const QSignalBlocker blockers[] = {
            QSignalBlocker(w->选择框_文字),   QSignalBlocker(w->选择框_图像),     QSignalBlocker(w->选择框_总帧数),
            QSignalBlocker(w->选择框_总时间), QSignalBlocker(w->编辑框_图像位置), QSignalBlocker(w->编辑框_文字内容),
            QSignalBlocker(w->编辑框_总帧数), QSignalBlocker(w->编辑框_总时间),   QSignalBlocker(w->组合框_水印位置),
            QSignalBlocker(w->调节框_倒计时),
        };
        w->选择框_文字->setChecked(s.textWatermarkOn != 0);
        w->选择框_图像->setChecked(s.imageWatermarkOn != 0);
        w->选择框_总帧数->setChecked(s.stopByFramesOn != 0);
        w->选择框_总时间->setChecked(s.stopByTimeOn != 0);
        w->编辑框_图像位置->setText(s.watermarkImagePath);
        w->编辑框_文字内容->setPlainText(s.watermarkText);
        w->编辑框_总帧数->setText(s.stopFrameCountText);
        w->编辑框_总时间->setText(s.stopSecondsText);
        w->组合框_水印位置->setCurrentIndex(std::max(0, w->组合框_水印位置->findText(s.watermarkPosition)));
        w->编辑框_文字内容->setFontChoice(s.watermarkFontChoice());
        w->调节框_倒计时->setValue(s.countdown.seconds);
    }
    // Whatever the controls could not show as it was (a position that is no
    // entry) is now what they show.
    onTextWatermarkToggled(app);
    onImageWatermarkToggled(app);
    onWatermarkTextChanged(app);
    onImagePathChanged(app);
    onPositionSelected(app, w->组合框_水印位置->currentIndex());
    refreshAutoStop(app);
    onSettingsTimerTick(app);
    showHotkeys(app);
}

void refreshAutoStop(AppContext& app)
{
    SettingsWindow* w = app.settings;
    if (!w)
        return;
    RecorderState& s = app.state;
    s.stopByFramesOn = w->选择框_总帧数->isChecked() ? 1 : 0;
    s.setStopFrameCountText(w->编辑框_总帧数->text());
    s.stopByTimeOn = w->选择框_总时间->isChecked() ? 1 : 0;
    s.setStopSecondsText(w->编辑框_总时间->text());
}

void saveSettings(AppContext& app)
{
    if (!app.settings)
        return;
    // The state holds what the window shows. A write that failed is said so;
    // the file then keeps what it held.
    if (writeSettingsFile(app)) {
        app.platform.dialogs->messageBox(settings_text::kSaved, QString(), msgbox::Buttons::Ok);
        return;
    }
    // The message keeps its text; the reason goes to the terminal.
    const QString failed = settings_text::kSaveFailed;
    warnFailure(failed, app.platform.profile->writeFailure().value_or(
                            Failure{Failure::Cause::WriteFailed, settingsFilePath(app), -1, {}}));
    app.platform.dialogs->messageBox(failed, core_text::kMessageTitle, msgbox::Buttons::Ok);
}

void closeSettings(AppContext& app)
{
    SettingsWindow* w = app.settings;
    if (!w)
        return;
    app.settings = nullptr;
    onHotkeyCaptureEnded(app);
    w->时钟1->setIntervalMs(0);
    w->hide();
    w->deleteLater();
}

void onTextWatermarkToggled(AppContext& app)
{
    if (SettingsWindow* w = app.settings)
        app.state.textWatermarkOn = w->选择框_文字->isChecked() ? 1 : 0;
}

void onImageWatermarkToggled(AppContext& app)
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

void onCountdownChanged(AppContext& app)
{
    if (SettingsWindow* w = app.settings)
        app.state.countdown.setSeconds(w->调节框_倒计时->value());
}

void chooseWatermarkFont(AppContext& app)
{
    QPointer<SettingsWindow> w = app.settings;
    if (!w)
        return;
    CommonDialog& chooser = *w->通用对话框1;
    chooser.kind = CommonDialog::Kind::Font;
    chooser.font = w->编辑框_文字内容->fontChoice();
    const FontChoice before = chooser.font;
    // A cancelled chooser keeps the values it held, whatever the platform's
    // chooser remembers from other windows, so a cancel changes nothing.
    if (!chooser.open(*app.platform.dialogs))
        chooser.font = before;
    if (!w)
        return;
    // Copied back whether the user confirmed or not, and in effect at once.
    w->编辑框_文字内容->setFontChoice(chooser.font);
    onSettingsTimerTick(app);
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
        w->编辑框_图像位置->setText(chooser.fileName); // its change handler takes the path
}

void onSettingsTimerTick(AppContext& app)
{
    SettingsWindow* w = app.settings;
    if (!w)
        return;
    app.state.setWatermarkFontChoice(w->编辑框_文字内容->fontChoice());
}

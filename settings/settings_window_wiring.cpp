/*
 * Hands each signal of the settings window to a free handler function along with the one
 * AppContext, so no handler state lives here. The window is the context object of each connection,
 * so Qt drops them when the window is destroyed, while the context must outlive it. Call it once
 * per window, since a second call would run each handler twice per signal.
 */
#include "settings/settings_window_wiring.h"

#include "core/app_context.h"
#include "settings/hotkey_fields.h"
#include "settings/settings_window_handlers.h"
#include "ui/settings_window.h"

void bindSettingsWindow(AppContext& app, SettingsWindow& w)
{
    AppContext* a = &app;

    // Every change of a tick or a text takes effect at once, so the state
    // holds what the window shows.
    QObject::connect(w.选择框_文字, &QCheckBox::toggled, &w, [a] { onTextWatermarkToggled(*a); });
    QObject::connect(w.选择框_图像, &QCheckBox::toggled, &w, [a] { onImageWatermarkToggled(*a); });
    // These four signals share one handler, which is not told which control changed.
    QObject::connect(w.选择框_总帧数, &QCheckBox::toggled, &w, [a] { refreshAutoStop(*a); });
    QObject::connect(w.选择框_总时间, &QCheckBox::toggled, &w, [a] { refreshAutoStop(*a); });
    QObject::connect(w.编辑框_总帧数, &QLineEdit::textChanged, &w, [a] { refreshAutoStop(*a); });
    QObject::connect(w.编辑框_总时间, &QLineEdit::textChanged, &w, [a] { refreshAutoStop(*a); });
    QObject::connect(w.编辑框_文字内容, &QPlainTextEdit::textChanged, &w, [a] { onWatermarkTextChanged(*a); });
    QObject::connect(w.编辑框_图像位置, &QLineEdit::textChanged, &w, [a] { onImagePathChanged(*a); });

    // The countdown's range is the countdown's own rule.
    w.调节框_倒计时->setRange(0, Countdown::kMaxSeconds);
    // Connected after the range is set, so a value clamped by setRange does not reach the handler
    // as a change.
    QObject::connect(w.调节框_倒计时, &QSpinBox::valueChanged, &w, [a] { onCountdownChanged(*a); });

    // Qt sends index -1 when the box loses its selection, and it is passed on unchanged.
    QObject::connect(w.组合框_水印位置, &QComboBox::currentIndexChanged, &w,
                     [a](int index) { onPositionSelected(*a, index); });
    QObject::connect(w.按钮_字体, &QPushButton::clicked, &w, [a] { chooseWatermarkFont(*a); });
    QObject::connect(w.按钮_选择, &QPushButton::clicked, &w, [a] { chooseWatermarkImage(*a); });
    QObject::connect(w.按钮_确定, &QPushButton::clicked, &w, [a] { saveSettings(*a); });
    QObject::connect(w.按钮_取消, &QPushButton::clicked, &w, [a] { closeSettings(*a); });
    QObject::connect(w.时钟1, &IntervalTimer::tick, &w, [a] { onSettingsTimerTick(*a); });
    w.onCloseRequested = [a] { closeSettings(*a); };

    // The row is captured by value because the loop variable moves on; it tells the shared handler
    // which field spoke.
    for (std::size_t row = 0; row < w.热键框.size(); ++row) {
        KeyField* field = w.热键框[row];
        QObject::connect(field, &KeyField::chosen, &w,
                         [a, row](const QKeySequence& key) { onHotkeyChosen(*a, row, key); });
        QObject::connect(field, &KeyField::captureStarted, &w, [a] { onHotkeyCaptureStarted(*a); });
        QObject::connect(field, &KeyField::captureEnded, &w, [a] { onHotkeyCaptureEnded(*a); });
    }
}

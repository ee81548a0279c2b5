/*
 * Routes the main window's signals and callbacks to free functions that take the context. A
 * command's button and menu item both end in runCommand with the same value, while hot keys go
 * through dispatchHotkey. The function slots filled first let code that holds only the context
 * reach these handlers.
 */
#include "app/wiring.h"

#include "app/commands.h"
#include "app/hotkey_registration.h"
#include "core/app_context.h"
#include "output/preview_save.h"
#include "output/saved_file_actions.h"
#include "recording/frame_tick.h"
#include "recording/tray_indicator.h"
#include "selection/area_selection.h"
#include "selection/mode_watcher.h"
#include "ui/main_window.h"

// Call once per window: a second call would connect the signals again, and one click would run its
// command twice.
void bindMainWindow(AppContext& app)
{
    MainWindow& m = app.main;
    AppContext* a = &app;
    // The lambdas copy the pointer, so the context must stay at its address while they can still
    // be called.
    app.saveCommand = [a] { saveRecording(*a); };
    app.endSelection = [a] { onSelectionCancel(*a); };
    app.suspendHotkeys = [a] { suspendProgramHotkeys(*a); };
    app.reapplyHotkeys = [a] { reapplyProgramHotkeys(*a); };

    // Capture area.
    QObject::connect(m.单选框_全屏模式, &QRadioButton::clicked, &m, [a] { onFullScreenClicked(*a); });
    QObject::connect(m.按钮1, &QPushButton::clicked, &m, [a] { onRegionButtonClicked(*a); });
    QObject::connect(m.图片框_选择位置, &PictureBox::leftButtonDown, &m, [a] { onPickerPress(*a); });
    QObject::connect(m.图片框_选择位置, &PictureBox::leftButtonUp, &m, [a] { onPickerRelease(*a); });

    // Timers.
    QObject::connect(m.时钟_窗口模式, &IntervalTimer::tick, &m, [a] { onWindowPoll(*a); });
    QObject::connect(m.时钟_录制, &IntervalTimer::tick, &m, [a] { onRecordingTick(*a); });
    QObject::connect(m.时钟_等待, &IntervalTimer::tick, &m, [a] { runModeWatcher(*a); });
    // Second slot on the same tick: Qt runs slots in connection order, so the mode watcher has
    // finished before this.
    QObject::connect(m.时钟_等待, &IntervalTimer::tick, &m, [a] { refreshRecordingTip(*a); });

    // The commands from their buttons and menu items; pause has only its item.
    const auto route = [&m, a](QPushButton* button, QAction* item, Command command) {
        // The command is copied because route's parameters are gone by the time of a click.
        QObject::connect(button, &QPushButton::clicked, &m, [a, command] { runCommand(*a, command); });
        QObject::connect(item, &QAction::triggered, &m, [a, command] { runCommand(*a, command); });
    };
    route(m.按钮_开始, m.菜单_开始, Command::Start);
    route(m.按钮_停止, m.菜单_停止, Command::Stop);
    route(m.按钮_预览, m.菜单_预览, Command::Preview);
    route(m.按钮_保存, m.菜单_保存, Command::Save);
    route(m.按钮_高级, m.菜单_高级, Command::Settings);
    route(m.按钮_关于, m.菜单_关于, Command::About);
    QObject::connect(m.菜单_暂停, &QAction::triggered, &m, [a] { runCommand(*a, Command::Pause); });

    // Hot keys arrive as the hidden label's feedback.
    QObject::connect(m.标签5, &HotkeyLabel::feedback, &m, [a](int id, int extra) { dispatchHotkey(*a, id, extra); });

    m.onCloseRequested = [a] { onMainWindowClosing(*a); };

    // The saved file's menu on the status text; owned by that part.
    new SavedFileActions(app);
}

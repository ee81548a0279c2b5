/*
 * Sets four buttons and their four menu items from one flag, so each pair agrees after a call:
 * Stop is on exactly when the others are off.
 */
#include "recording/recording_commands.h"

#include "ui/main_window.h"

void offerRecordingCommands(MainWindow& m, RecordingPhase phase)
{
    const bool started = phase == RecordingPhase::Started;
    // In this order: the buttons, then the menu items.
    m.按钮_开始->setEnabled(!started);
    m.按钮_停止->setEnabled(started);
    m.按钮_预览->setEnabled(!started);
    m.按钮_保存->setEnabled(!started);
    m.菜单_开始->setVisible(!started);
    m.菜单_停止->setVisible(started);
    m.菜单_预览->setVisible(!started);
    m.菜单_保存->setVisible(!started);
}

// The texts of the recording: its message boxes, its status texts and the
// tray icon's tip while it runs.
#pragma once

#include <QString>

namespace recording_text {

inline const QString kIntervalNotPositive = QStringLiteral("帧间隔必须大于0毫秒!");
inline const QString kNoAreaChosen = QStringLiteral("未选中区域!");
inline const QString kStarted = QStringLiteral("开始录制!");
inline const QString kRecording = QStringLiteral("正在录制...");
inline const QString kPaused = QStringLiteral("已暂停");
inline const QString kKeptShownForStop = QStringLiteral("无托盘与F2,点停止");
inline const QString kFinished = QStringLiteral("录制完成!");
inline const QString kEncoderFailed = QStringLiteral("帧编码失败,录制已停止!");
inline const QString kSourceEnded = QStringLiteral("屏幕画面中断,录制已停止!");
// %1: the frames so far, %2: the seconds so far.
inline const QString kTrayTip = QStringLiteral("Tamrow 录制中: 帧数 %1, 时间 %2 秒");
// The same while the recording is paused.
inline const QString kPausedTrayTip = QStringLiteral("Tamrow 已暂停: 帧数 %1, 时间 %2 秒");
// Beside the recorded area's outline; %1: the seconds so far.
inline const QString kOutlineSeconds = QStringLiteral("%1 秒");

} // namespace recording_text

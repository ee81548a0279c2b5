// The captions of the windows, their controls and the tray menu. The
// watermark positions are also the values the watermark's placement and the
// settings read, so each of them is compared with these exact strings.
#pragma once

#include <QString>

namespace ui_text {

// Shared by the windows.
inline const QString kSaveOptions = QStringLiteral("保存选项");
inline const QString kClose = QStringLiteral("关闭");

// The main window.
inline const QString kRecordingOptions = QStringLiteral("录制选项");
inline const QString kControlOptions = QStringLiteral("控制选项");
inline const QString kFullScreenMode = QStringLiteral("全屏模式");
inline const QString kWindowMode = QStringLiteral("窗口模式");
inline const QString kDragHere = QStringLiteral("←拖动这里");
inline const QString kRegionMode = QStringLiteral("区域模式");
inline const QString kRegionButtonTip = QStringLiteral("拖动选择录制区域");
inline const QString kFollowMouse = QStringLiteral("跟随鼠标");
inline const QString kFrameInterval = QStringLiteral("帧间隔：");
inline const QString kMilliseconds = QStringLiteral("毫秒");
inline const QString kPlayCount = QStringLiteral("播放次数：");
inline const QString kLoop = QStringLiteral("循环");
inline const QString kOnce = QStringLiteral("一次");
inline const QString kStartButton = QStringLiteral("开始(F1)");
inline const QString kStopButton = QStringLiteral("停止(F2)");
inline const QString kPreviewButton = QStringLiteral("预览(F3)");
inline const QString kSaveButton = QStringLiteral("保存(F4)");
inline const QString kSettingsButton = QStringLiteral("高级(F5)");
inline const QString kAboutButton = QStringLiteral("关于(&A)");
inline const QString kFramesPart = QStringLiteral("帧数");
inline const QString kTimePart = QStringLiteral("时间");
inline const QString kStatusPart = QStringLiteral("状态");

// The tray icon's menu.
inline const QString kMenu = QStringLiteral("菜单");
inline const QString kStartItem = QStringLiteral("开始");
inline const QString kStopItem = QStringLiteral("停止");
inline const QString kPauseItem = QStringLiteral("暂停");
inline const QString kResumeItem = QStringLiteral("继续");
inline const QString kPreviewItem = QStringLiteral("预览");
inline const QString kSaveItem = QStringLiteral("保存");
inline const QString kSettingsItem = QStringLiteral("高级");
inline const QString kAboutItem = QStringLiteral("关于");

// The settings window.
inline const QString kSettingsTitle = QStringLiteral("高级设置");
inline const QString kWatermark = QStringLiteral("嵌入水印");
inline const QString kAutoStop = QStringLiteral("自动停止");
inline const QString kImage = QStringLiteral("图像:");
inline const QString kChoose = QStringLiteral("选择");
inline const QString kText = QStringLiteral("文字:");
inline const QString kFont = QStringLiteral("字体");
inline const QString kWatermarkPosition = QStringLiteral("水印位置:");
inline const QString kTopLeft = QStringLiteral("左上");
inline const QString kBottomLeft = QStringLiteral("左下");
inline const QString kTopRight = QStringLiteral("右上");
inline const QString kBottomRight = QStringLiteral("右下");
inline const QString kCentre = QStringLiteral("居中");
inline const QString kTotalFrames = QStringLiteral("总帧数:");
inline const QString kFrames = QStringLiteral("帧");
inline const QString kTotalTime = QStringLiteral("总时间:");
inline const QString kSeconds = QStringLiteral("秒");
inline const QString kOk = QStringLiteral("确定");
// The countdown before a recording, in a group of its own below the others.
inline const QString kRecordingGroup = QStringLiteral("录制");
inline const QString kCountdown = QStringLiteral("倒计时:");
// The hot keys' group: a key field per command, and what a field shows.
inline const QString kHotkeys = QStringLiteral("热键");
inline const QString kNoKey = QStringLiteral("无");
inline const QString kKeyFieldTip = QStringLiteral("按下新的组合键; Esc 或 Delete 清除");

// The preview window.
inline const QString kPreviewTitle = QStringLiteral("预览动画");
// The review beneath the picture: playing, the edits, the size, the save.
inline const QString kPlay = QStringLiteral("播放");
inline const QString kPause = QStringLiteral("暂停");
inline const QString kRevert = QStringLiteral("还原");
inline const QString kCut = QStringLiteral("剪切");
inline const QString kSaveEdited = QStringLiteral("保存");
inline const QString kCancel = QStringLiteral("取消");
inline const QString kScale = QStringLiteral("缩放:");
inline const QString kScalePercent = QStringLiteral("%1 %");
inline const QString kQuality = QStringLiteral("质量:");
// The quality steps, from the recording as it is to the smallest file.
inline const QString kQualityNames[] = {QStringLiteral("精确"), QStringLiteral("较小"), QStringLiteral("更小"),
                                        QStringLiteral("最小")};
inline const QString kFitUnder = QStringLiteral("不超过");
inline const QString kMegabytes = QStringLiteral("MB");
// A crop's size as the picture's pixels, as the region's readout shows it.
inline const QString kCropSize = QStringLiteral("%1 × %2");

} // namespace ui_text

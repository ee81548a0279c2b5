// The status texts of the selection. The mode watcher compares the status
// text with the three "chosen" texts character for character, so every
// writer and the watcher must use these exact strings.
#pragma once

#include <QString>

namespace status {

inline const QString kFullScreenChosen = QStringLiteral("全屏模式被选择!");
inline const QString kWindowChosen = QStringLiteral("窗口模式被选择!");
inline const QString kRegionChosen = QStringLiteral("区域模式被选择!");
inline const QString kChoosing = QStringLiteral("模式选择中...");
inline const QString kPreviewEnded = QStringLiteral("预览已结束!");
// A message box: the region button without region mode chosen.
inline const QString kNoModeChosen = QStringLiteral("未选中模式!");

} // namespace status

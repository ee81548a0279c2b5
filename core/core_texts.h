// The texts that several subsystems show: the title of the program's message
// boxes, the question about an unsaved recording, and the refusal while the
// recording is held.
#pragma once

#include <QString>

namespace core_text {

inline const QString kMessageTitle = QStringLiteral("Tamrow提示");
inline const QString kSaveUnsavedQuestion = QStringLiteral("上次录制信息未保存,是否保存?");
inline const QString kFinishFirst = QStringLiteral("请先完成当前操作!");

} // namespace core_text

// The texts of the preview and the save: the status texts while they write
// and after, and the save dialog's file types.
#pragma once

#include <QString>

namespace output_text {

inline const QString kMakingPreview = QStringLiteral("正在生成预览...");
inline const QString kPreviewing = QStringLiteral("正在预览...");
inline const QString kPreviewFailed = QStringLiteral("预览失败!");
inline const QString kSaving = QStringLiteral("正在保存...");
inline const QString kSaved = QStringLiteral("保存成功!");
inline const QString kSaveFailed = QStringLiteral("保存失败!");
inline const QString kNothingRecorded = QStringLiteral("无录制画面,未保存!");
// A save with edits whose re-encoding was called off.
inline const QString kEditCancelled = QStringLiteral("已取消");
inline const QString kNoPathChosen = QStringLiteral("未选择路径,保存失败!");
inline const QString kSaveFilter = QStringLiteral("动画文件(*.gif)|*.gif");
// The review: refusals, the estimated size, the save with edits.
inline const QString kNothingLeft = QStringLiteral("这样剪辑后没有剩余画面,已取消该操作!");
inline const QString kCropOutside = QStringLiteral("裁剪区域不在画面内,已取消该操作!");
inline const QString kEstimating = QStringLiteral("正在估算大小...");
inline const QString kEstimateBytes = QStringLiteral("预计大小: %1 MB");
inline const QString kEstimateFailed = QStringLiteral("无法估算大小");
inline const QString kEstimateQuality = QStringLiteral("(质量 %1, 缩放 %2%)");
inline const QString kReviewReplaced = QStringLiteral("已开始新的录制,此预览不能再编辑或保存");
inline const QString kSaveCancelled = QStringLiteral("已取消保存!");
// The status text's context menu for the file saved last.
inline const QString kCopyFile = QStringLiteral("复制文件");
inline const QString kCopyPath = QStringLiteral("复制路径");
inline const QString kOpenFolder = QStringLiteral("打开所在文件夹");
// The recording kept when the connection to the desktop broke: the terminal's
// line then (%1: the file), what failed if it could not be written, and what
// the next start says (%1: the file).
inline const QString kRescuedLine = QStringLiteral("Tamrow: 桌面连接已断开,录制已保存到 %1\n");
inline const QString kRescueFailed = QStringLiteral("桌面连接已断开,录制保存失败!");
inline const QString kRescuedAtStart = QStringLiteral("上次桌面断开时的录制已保存到 %1");

} // namespace output_text

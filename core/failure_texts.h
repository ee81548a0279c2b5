// The words that tell the user why something failed, one per cause, and how
// a frame is named.
#pragma once

#include <QString>

namespace failure_text {

inline const QString kDiskFull = QStringLiteral("磁盘空间不足");
inline const QString kWriteFailed = QStringLiteral("无法写入");
inline const QString kFolderNotMade = QStringLiteral("无法创建文件夹");
inline const QString kOutOfMemory = QStringLiteral("内存不足");
inline const QString kEncodingFailed = QStringLiteral("编码出错");
inline const QString kFrameRefused = QStringLiteral("编码器不再接受帧");
inline const QString kTextNotStorable = QStringLiteral("文字无法以 GBK 保存");
inline const QString kFileTooLarge = QStringLiteral("文件将超过读取上限");
inline const QString kUnreadable = QStringLiteral("原文件无法读取");
inline const QString kSourceEnded = QStringLiteral("画面来源已关闭");
// %1: the frame's number, counted from 1 as the frame count shows it.
inline const QString kFrame = QStringLiteral("第 %1 帧");

} // namespace failure_text

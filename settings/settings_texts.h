// The texts of the settings window's handlers: the image dialog's file
// types and what 确定 answers.
#pragma once

#include <QString>

namespace settings_text {

inline const QString kImageFilter =
    QStringLiteral("JPG文件(*.jpg)|*.jpg|PNG文件(*.png)|*.png|ICO文件(*.ico)|*.ico|所有文件(*.*)|*.*");
inline const QString kSaved = QStringLiteral("已保存选项!");
inline const QString kSaveFailed = QStringLiteral("选项保存失败!");

} // namespace settings_text

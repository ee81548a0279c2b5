// The texts of the settings window's handlers: the image dialog's file
// types, what 确定 answers and what the hot keys' fields say.
#pragma once

#include <QString>

namespace settings_text {

inline const QString kImageFilter =
    QStringLiteral("JPG文件(*.jpg)|*.jpg|PNG文件(*.png)|*.png|ICO文件(*.ico)|*.ico|所有文件(*.*)|*.*");
inline const QString kSaved = QStringLiteral("已保存选项!");
inline const QString kSaveFailed = QStringLiteral("选项保存失败!");
// A key field's note: the key did not register.
inline const QString kKeyTaken = QStringLiteral("已被占用");
inline const QString kKeyUnavailable = QStringLiteral("不可用");
// A combination another command has already: that command's name.
inline const QString kKeyInUse = QStringLiteral("该组合键已用于“%1”!");

} // namespace settings_text

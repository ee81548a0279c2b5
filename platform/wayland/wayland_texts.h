// The texts of the Wayland screen: why it gives no pictures. They are shown
// in a message box and in the status text; the portal's own words go to the
// status text's tool tip.
#pragma once

#include <QString>

namespace wayland_text {

inline const QString kPortalMissing =
    QStringLiteral("无法录制屏幕: 桌面没有提供屏幕录制门户 (xdg-desktop-portal 的 ScreenCast), 未录制任何内容!");
inline const QString kRefused = QStringLiteral("无法录制屏幕: 屏幕共享被拒绝, 未录制任何内容!");
inline const QString kSourceUnavailable = QStringLiteral("无法录制屏幕: 桌面不提供可录制的显示器!");
inline const QString kFailed = QStringLiteral("无法录制屏幕: 桌面的屏幕录制门户出错!");
inline const QString kClosed = QStringLiteral("桌面结束了屏幕共享, 录制已停止!");
inline const QString kStreamEnded = QStringLiteral("屏幕画面流已中断, 录制已停止!");
inline const QString kNoWindowPick = QStringLiteral("Wayland 下无法选取窗口");

// What the desktop's shortcut settings show for each of the program's keys
// (by the key's shortcut id, see shortcut_trigger.h).
inline QString shortcutDescription(const QString& shortcutId)
{
    if (shortcutId == QLatin1String("f1"))
        return QStringLiteral("Tamrow 开始录制");
    if (shortcutId == QLatin1String("f2"))
        return QStringLiteral("Tamrow 停止录制");
    if (shortcutId == QLatin1String("f3"))
        return QStringLiteral("Tamrow 预览");
    if (shortcutId == QLatin1String("f4"))
        return QStringLiteral("Tamrow 保存");
    if (shortcutId == QLatin1String("f5"))
        return QStringLiteral("Tamrow 高级");
    if (shortcutId == QLatin1String("alt-a"))
        return QStringLiteral("Tamrow 关于");
    if (shortcutId == QLatin1String("ctrl-f2"))
        return QStringLiteral("Tamrow 暂停/继续录制");
    return QStringLiteral("Tamrow ") + shortcutId;
}

} // namespace wayland_text

// The texts of the command line: its usage and errors, what it says about
// reaching the running program, and the program's refusals of a command
// given that way. A refusal the program shares with its buttons and hot keys
// (a held recording, an unusable interval, a failed save) comes with that
// command's own text instead.
#pragma once

#include <QString>

namespace control_text {

// %1: the program's name as it was called.
inline const QString kUsage =
    QStringLiteral("用法: %1 [选项]\n"
                   "把屏幕上发生的事录制成 GIF 动画。\n"
                   "\n"
                   "选项:\n"
                   "  -h, --help             显示本帮助并退出\n"
                   "  -v, --version          显示版本并退出\n"
                   "  --start [full|X,Y,W,H] 开始录制整个屏幕 (默认) 或屏幕像素中的矩形;\n"
                   "                         没有运行的 Tamrow 时先启动它\n"
                   "  --stop                 停止录制\n"
                   "  --toggle               未在录制时开始录制整个屏幕, 否则停止\n"
                   "  --pause                暂停录制, 已暂停时继续\n"
                   "  --save FILE            不经对话框把录制保存到 FILE, 可带以下剪辑:\n"
                   "    --from S             从第 S 秒开始 (可带小数)\n"
                   "    --to S               到第 S 秒结束\n"
                   "    --cut S-S            去掉这一段 (可多次给出)\n"
                   "    --crop X,Y,W,H       只保留录制画面中的这个矩形\n"
                   "    --scale P            缩放到 100, 75, 50 或 33 %\n"
                   "    --quality Q          exact (原样), high, medium 或 low (文件更小)\n"
                   "    --max-bytes N        选出文件不超过 N 字节的最佳质量和最大缩放\n"
                   "  --preview              预览录制\n"
                   "\n"
                   "不带选项启动时, 若本显示器上已有 Tamrow 在运行, 则显示它的主窗口并退出。\n"
                   "命令发给正在运行的 Tamrow, 完成后以 0 退出; 被拒绝时在标准错误输出原因并以 1 退出;\n"
                   "选项有误时以 2 退出。\n");
// Followed by the usage. %1: the program's name, %2: what is wrong.
inline const QString kUsageError = QStringLiteral("%1: %2\n");
inline const QString kUnknownOption = QStringLiteral("未知选项 '%1'");
inline const QString kUnexpectedArgument = QStringLiteral("多余的参数 '%1'");
inline const QString kMissingFile = QStringLiteral("--save 需要文件名");
inline const QString kOneCommandOnly = QStringLiteral("一次只能给一个命令");
inline const QString kValueNotTaken = QStringLiteral("选项 '%1' 不带值");
// The save's edits. %1: the option, %2: its value as given.
inline const QString kEditNeedsSave =
    QStringLiteral("--from, --to, --cut, --crop, --scale, --quality 和 --max-bytes 只用于 --save");
inline const QString kEditNeedsValue = QStringLiteral("选项 '%1' 需要值");
inline const QString kBadSeconds = QStringLiteral("%1 '%2' 应为秒数 (如 3 或 2.5)");
inline const QString kBadCut = QStringLiteral("--cut '%1' 应为 开始-结束 (秒, 结束大于开始)");
inline const QString kBadCrop = QStringLiteral("--crop '%1' 应为 X,Y,W,H (非负整数)");
inline const QString kBadScale = QStringLiteral("--scale '%1' 应为 100, 75, 50 或 33");
inline const QString kBadQuality = QStringLiteral("未知的质量 '%1' (exact, high, medium 或 low)");
inline const QString kBadMaxBytes = QStringLiteral("--max-bytes '%1' 应为大于0的字节数");
inline const QString kTrimEmpty = QStringLiteral("--to 应在 --from 之后: 剪辑后什么也不剩");
// The quality steps by name, from the exact one to the smallest files.
inline const QString kQualityNames[] = {QStringLiteral("exact"), QStringLiteral("high"), QStringLiteral("medium"),
                                        QStringLiteral("low")};

// %1: the area as given.
inline const QString kBadArea = QStringLiteral("区域 '%1' 应为 full 或 X,Y,W,H (整数, 宽和高大于0)");

// %1: the program's name, %2: the message.
inline const QString kClientLine = QStringLiteral("%1: %2\n");
inline const QString kNotRunning = QStringLiteral("Tamrow 未在运行");
// %1: seconds.
inline const QString kNoAnswer = QStringLiteral("Tamrow 未在 %1 秒内回答");
inline const QString kClosedWithoutAnswer = QStringLiteral("Tamrow 未回答就断开了连接 (版本过旧?)");
inline const QString kAnswerUnreadable = QStringLiteral("Tamrow 的回答无法识别 (版本不同?)");
inline const QString kLaunchFailed = QStringLiteral("无法启动 Tamrow");
// %1: seconds.
inline const QString kLaunchTimedOut = QStringLiteral("启动的 Tamrow 未在 %1 秒内就绪");
// On standard output. %1: the process id.
inline const QString kLaunched = QStringLiteral("已启动 Tamrow (进程号 %1)\n");

// The program's refusals of a command from the command line.
inline const QString kRequestUnreadable = QStringLiteral("无法识别的请求: %1");
inline const QString kAskerGone = QStringLiteral("命令来得太晚, 未执行!");
inline const QString kDialogOpen = QStringLiteral("请先关闭 Tamrow 打开的窗口!");
inline const QString kAlreadyRecording = QStringLiteral("正在录制中!");
inline const QString kNotRecording = QStringLiteral("没有正在进行的录制!");
inline const QString kUnsavedFirst = QStringLiteral("上次录制信息未保存, 请先保存 (--save FILE)!");
// %1..%4: the rectangle, %5..%8: the screen's.
inline const QString kAreaOutside = QStringLiteral("区域 %1,%2,%3,%4 超出屏幕 %5,%6,%7,%8!");
inline const QString kAreaEmpty = QStringLiteral("区域的宽和高必须大于0!");
inline const QString kNotStarted = QStringLiteral("录制未开始!");

} // namespace control_text

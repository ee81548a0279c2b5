// The program's texts outside the command line (control_texts.h has those):
// the About box, the first status text, and what the terminal is told at an
// end by a signal.
#pragma once

#include <QString>

namespace app_text {

// The About box's lines, joined by CR LF.
inline const QString kAboutLines[] = {
    QStringLiteral("Tamrow,您的生活好帮手!"),
    QStringLiteral("介绍:"),
    QStringLiteral("1.全屏/窗口/区域截图任你选;"),
    QStringLiteral("2.嵌入水印个性化彰显逼格;"),
    QStringLiteral("3.可限定时间/帧数方便快捷;"),
    QStringLiteral("4.配置完好保存,信息不丢失;"),
    QStringLiteral("5.支持热键/右键托盘截图轻松搞定."),
    QString(),
    QStringLiteral("varnokel"),
    QStringLiteral("2014.11.24"),
};
inline const QString kReady = QStringLiteral("就绪!");
// On stderr, as UTF-8.
inline constexpr char kUnsavedAtTermination[] = "Tamrow: 录制信息未保存,已丢弃.\n";

} // namespace app_text

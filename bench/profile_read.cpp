// The profile reader's cost on a settings file as the program writes it.
//
//   bench_profile_read [--reads N]
//
// Writes a config.ini holding the eleven settings to a temporary folder and
// reads one of its keys N times (default 20000) through the profile-file
// service, as the settings window does at every opening (33 reads). Prints
// the reads per second and the time per read.
#include "platform/qt/profile_file.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    long reads = 20000;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--reads") == 0)
            reads = std::atol(argv[++i]);
    }

    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/config.ini");
    const QString text = QStringLiteral(
        "[嵌入水印]\r\n选择框_文字.选中=真\r\n编辑框_图像位置.内容=/home/user/logo.png\r\n选择框_图像.选中=假\r\n"
        "编辑框_文字内容.内容=水印文字\r\n编辑框_文字内容.字体.字体名称=WenQuanYi Micro Hei\r\n"
        "编辑框_文字内容.字体.字体大小=12\r\n编辑框_文字内容.文本颜色=255\r\n[自动停止]\r\n"
        "选择框_总帧数.选中=真\r\n编辑框_总帧数.内容=500\r\n选择框_总时间.选中=假\r\n编辑框_总时间.内容=30\r\n");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QStringEncoder("GBK").encode(text)) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    file.close();

    ProfileFile profile;
    const QString section = QStringLiteral("自动停止");
    const QString key = QStringLiteral("编辑框_总时间.内容");
    QElapsedTimer timer;
    timer.start();
    long found = 0;
    for (long i = 0; i < reads; ++i)
        found += profile.read(path, section, key) == QStringLiteral("30");
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (found != reads) {
        std::fprintf(stderr, "read the wrong value\n");
        return 1;
    }
    std::printf("%ld reads in %.3f s: %.0f reads/s, %.1f us per read\n", reads, seconds, reads / seconds,
                seconds * 1e6 / reads);
    return 0;
}

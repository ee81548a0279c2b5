#include "fuzz_support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace fuzzsupport {

namespace {

// Qt's and the image plugins' warnings about bad input: expected by the
// thousand, and writing them would slow the runs down.
void dropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

void ensureApplication()
{
    static QApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("TAMROW_FUZZ_VERBOSE"))
            qInstallMessageHandler(dropMessage);
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qunsetenv("QT_QPA_PLATFORMTHEME");
        static int argc = 1;
        static char name[] = "tamrow-fuzz";
        static char* argv[] = {name, nullptr};
        auto* a = new QApplication(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        return a;
    }();
    (void)app;
}

const QString& scratchFolder()
{
    // An object, not a pointer: the folder goes when the run ends normally.
    static const QString shm = QStringLiteral("/dev/shm");
    static QTemporaryDir dir((QFileInfo(shm).isDir() && QFileInfo(shm).isWritable() ? shm : QDir::tempPath())
                             + QStringLiteral("/tamrow-fuzz-XXXXXX"));
    if (!dir.isValid()) {
        std::fprintf(stderr, "no scratch folder\n");
        std::abort();
    }
    static const QString path = dir.path();
    return path;
}

void writeWhole(const QString& path, const char* data, size_t size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data, qint64(size)) != qint64(size)
        || !file.flush()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
}

} // namespace fuzzsupport

// A saved file copied to the clipboard on a real X server, as another
// program reads it: the targets a file manager or a chat pastes from.
#include "platform/qt/file_clipboard.h"
#include "support/waits.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// What xclip reads from the clipboard as `target`; the event loop runs
// meanwhile, so that this program can answer as the clipboard's owner.
QByteArray readClipboard(const QString& target)
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                          QStringLiteral("-t"), target, QStringLiteral("-o")});
    EXPECT_TRUE(testwait::pumpUntil([&] { return xclip.state() == QProcess::NotRunning; }))
        << "xclip did not end reading " << target.toStdString();
    EXPECT_EQ(xclip.exitCode(), 0) << xclip.readAllStandardError().toStdString();
    return xclip.readAllStandardOutput();
}

} // namespace

TEST(SavedFileClipboardOnX11, AnotherProgramReadsTheCopiedFile)
{
    int argc = 1;
    char name[] = "tamrow";
    char* argv[] = {name, nullptr};
    QApplication qapp(argc, argv);

    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/录制 #1.gif");
    const QByteArray url = QUrl::fromLocalFile(path).toEncoded();

    copyFileToClipboard(path);

    const QList<QByteArray> targets = readClipboard(QStringLiteral("TARGETS")).split('\n');
    for (const char* target : {"text/uri-list", "x-special/gnome-copied-files", "UTF8_STRING"})
        EXPECT_TRUE(targets.contains(target)) << target << " not in " << targets.join(' ').toStdString();
    EXPECT_EQ(readClipboard(QStringLiteral("text/uri-list")).trimmed(), url);
    EXPECT_EQ(readClipboard(QStringLiteral("x-special/gnome-copied-files")), QByteArrayLiteral("copy\n") + url);
    EXPECT_EQ(QString::fromUtf8(readClipboard(QStringLiteral("UTF8_STRING"))), path);

    copyTextToClipboard(path);
    EXPECT_FALSE(readClipboard(QStringLiteral("TARGETS")).split('\n').contains("text/uri-list"));
    EXPECT_EQ(QString::fromUtf8(readClipboard(QStringLiteral("UTF8_STRING"))), path);
}

/*
 * Offers one file in several clipboard formats at once, so that each pasting program can take the
 * one it understands.
 */
#include "platform/qt/file_clipboard.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

std::unique_ptr<QMimeData> copiedFileData(const QString& path)
{
    const QUrl url = QUrl::fromLocalFile(QDir::fromNativeSeparators(path));
    auto data = std::make_unique<QMimeData>();
    data->setUrls({url});
    data->setData(QStringLiteral("x-special/gnome-copied-files"), QByteArrayLiteral("copy\n") + url.toEncoded());
    data->setText(QDir::toNativeSeparators(path));
    return data;
}

void copyFileToClipboard(const QString& path)
{
    // setMimeData takes ownership of the object, so the unique_ptr has to let go of it here.
    QGuiApplication::clipboard()->setMimeData(copiedFileData(path).release());
}

void copyTextToClipboard(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

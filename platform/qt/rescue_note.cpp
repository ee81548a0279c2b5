/*
 * Writes and parses a one-line file that names a path; the parser works on bytes, so reading the
 * file is left to the caller.
 */
#include "platform/qt/rescue_note.h"

#include "gif/durable_file.h"

#include <QStringDecoder>

QString rescueNotePath(const QString& settingsDirectory)
{
    return settingsDirectory + QStringLiteral("/kovripRescued");
}

bool writeRescueNote(const QString& settingsDirectory, const QString& gifPath)
{
    const QByteArray bytes = gifPath.toUtf8() + '\n';
    DurableFile note(rescueNotePath(settingsDirectory));
    return note.open() && note.write(bytes.constData(), bytes.size()) && note.commit();
}

QString rescuedPathOf(const QByteArray& noteBytes)
{
    // The only line feed must be the last byte: a cut-off "a", "a\nb\n" and a path containing a
    // line feed all give an empty string.
    if (!noteBytes.endsWith('\n') || noteBytes.count('\n') != 1 || noteBytes.contains('\0'))
        return {};
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString path = decoder.decode(noteBytes.chopped(1));
    return decoder.hasError() ? QString() : path;
}

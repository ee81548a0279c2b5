/*
 * Converts between GBK bytes and text through Qt's codec, made afresh for each call so no state
 * carries over.
 */
#include "platform/gbk_text.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace gbk {

namespace {
constexpr char kCodec[] = "GBK";
}

QString decode(const QByteArray& bytes)
{
    QStringDecoder decoder(kCodec);
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

std::optional<QByteArray> encode(const QString& text)
{
    QStringEncoder encoder(kCodec);
    if (!encoder.isValid())
        return std::nullopt;
    QByteArray bytes = encoder.encode(text);
    // Known only after encoding: text the codec cannot express gives nullopt, not substitutes.
    if (encoder.hasError())
        return std::nullopt;
    return bytes;
}

} // namespace gbk

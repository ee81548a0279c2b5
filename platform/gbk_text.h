// GBK text, the encoding of the program's profile files, through the OS's
// own converter.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace gbk {

// The text of `bytes`; a sequence that is not GBK reads as U+FFFD, one cut
// short at the end is dropped.
QString decode(const QByteArray& bytes);
// The GBK bytes of `text`; nullopt when a character has no GBK code.
std::optional<QByteArray> encode(const QString& text);

} // namespace gbk

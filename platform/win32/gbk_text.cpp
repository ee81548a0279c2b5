// GBK through Windows' code page 936. A character at a time, so that a byte
// sequence without a character reads as U+FFFD and the text around it stays.
#include "platform/gbk_text.h"

#include <windows.h>

namespace gbk {

namespace {

constexpr UINT kGbk = 936;
const QChar kReplacement(0xFFFD);

bool isLead(unsigned char b)
{
    return b >= 0x81 && b <= 0xFE;
}

bool isTrail(unsigned char b)
{
    return b >= 0x40 && b <= 0xFE && b != 0x7F;
}

} // namespace

QString decode(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            text += QLatin1Char(char(b));
            ++i;
            continue;
        }
        if (isLead(b) && i + 1 == bytes.size())
            break; // cut short at the end: dropped, as a fresh decoder of a line does
        const int length =
            isLead(b) && i + 1 < bytes.size() && isTrail(static_cast<unsigned char>(bytes[i + 1])) ? 2 : 1;
        wchar_t wide[2];
        const int got = MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, bytes.constData() + i, length, wide, 2);
        if (got > 0)
            text += QString::fromWCharArray(wide, got);
        else
            text += kReplacement;
        i += length;
    }
    return text;
}

std::optional<QByteArray> encode(const QString& text)
{
    if (text.isEmpty())
        return QByteArray();
    const auto* wide = reinterpret_cast<const wchar_t*>(text.utf16());
    BOOL usedDefault = FALSE;
    const int size =
        WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, wide, int(text.size()), nullptr, 0, nullptr, &usedDefault);
    if (size <= 0 || usedDefault)
        return std::nullopt;
    QByteArray bytes(size, '\0');
    WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, wide, int(text.size()), bytes.data(), size, nullptr, &usedDefault);
    if (usedDefault)
        return std::nullopt;
    return bytes;
}

} // namespace gbk

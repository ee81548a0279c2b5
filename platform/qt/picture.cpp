/*
 * Packs images into an uncompressed byte format and reads them back. A header of magic, width,
 * height and format, each four bytes, is followed by rows of four-byte pixels without padding.
 * encode and allocateRgb32 write it, and view puts a QImage over the bytes once isOurFormat has
 * accepted them. loadPicture tries this format first and leaves other bytes to Qt's image readers.
 */
#include "platform/picture.h"

#include <QBuffer>
#include <QImageReader>
#include <cstring>

namespace picture {
namespace {

constexpr char kMagic[4] = {'T', 'P', 'I', 'C'};
constexpr quint32 kFormatRgb32 = 1;
constexpr quint32 kFormatArgb32 = 2;

void putU32(char* at, quint32 value)
{
    // Shifting puts the low byte first on any host: 800 is stored as 20 03 00 00 in hex.
    for (int i = 0; i < 4; ++i)
        at[i] = char((value >> (8 * i)) & 0xFF);
}

quint32 getU32(const char* at)
{
    quint32 value = 0;
    // The quint8 cast keeps bytes above 127 from being sign-extended into the higher bits.
    for (int i = 0; i < 4; ++i)
        value |= quint32(quint8(at[i])) << (8 * i);
    return value;
}

} // namespace

Picture encode(const QImage& source)
{
    // A side our header cannot hold would make a picture our own reader
    // refuses (a few bytes of GIF may declare one).
    if (source.isNull() || source.width() > kMaxSide || source.height() > kMaxSide)
        return {};
    const bool alpha = source.hasAlphaChannel();
    const QImage image = source.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const int w = image.width();
    const int h = image.height();
    // Widened before multiplying, so that large images do not overflow int. A 3 by 2 image has
    // rows of 12 bytes, hence 24 bytes after the header.
    const qsizetype rowBytes = qsizetype(w) * 4;
    Picture bytes(kHeaderSize + rowBytes * h, Qt::Uninitialized);
    char* out = bytes.data();
    std::memcpy(out, kMagic, 4);
    putU32(out + 4, quint32(w));
    putU32(out + 8, quint32(h));
    putU32(out + 12, alpha ? kFormatArgb32 : kFormatRgb32);
    out += kHeaderSize;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
        auto* dst = reinterpret_cast<quint32*>(out + rowBytes * y);
        if (alpha) {
            std::memcpy(dst, row, size_t(rowBytes));
        } else {
            // RGB32 leaves the high byte undefined in principle; fix it so
            // that equal pixels always give equal bytes.
            for (int x = 0; x < w; ++x)
                dst[x] = row[x] | 0xFF000000u;
        }
    }
    return bytes;
}

// Writes the header only: the pixels are uninitialised until the caller fills them. A side of 0 is
// accepted and gives a bare header, while a refused size gives an empty Picture.
Picture allocateRgb32(int width, int height)
{
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide)
        return {};
    Picture bytes(kHeaderSize + qsizetype(width) * height * 4, Qt::Uninitialized);
    char* out = bytes.data();
    std::memcpy(out, kMagic, 4);
    putU32(out + 4, quint32(width));
    putU32(out + 8, quint32(height));
    putU32(out + 12, kFormatRgb32);
    return bytes;
}

quint32* pixels(Picture& bytes)
{
    // The header is not checked, so an empty Picture must be ruled out first. data() detaches
    // shared bytes, so writing through the pointer leaves other copies alone.
    return reinterpret_cast<quint32*>(bytes.data() + kHeaderSize);
}

bool isOurFormat(const QByteArray& bytes)
{
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.constData(), kMagic, 4) != 0)
        return false;
    const qint64 w = getU32(bytes.constData() + 4);
    const qint64 h = getU32(bytes.constData() + 8);
    const quint32 format = getU32(bytes.constData() + 12);
    if (format != kFormatRgb32 && format != kFormatArgb32)
        return false;
    if (w > kMaxSide || h > kMaxSide)
        return false;
    // The length must match exactly, so both truncated data and trailing bytes are refused.
    return bytes.size() == kHeaderSize + w * h * 4;
}

int width(const QByteArray& bytes)
{
    return isOurFormat(bytes) ? int(getU32(bytes.constData() + 4)) : 0;
}

int height(const QByteArray& bytes)
{
    return isOurFormat(bytes) ? int(getU32(bytes.constData() + 8)) : 0;
}

QImage view(const Picture& bytes)
{
    if (!isOurFormat(bytes))
        return {};
    const int w = width(bytes);
    const int h = height(bytes);
    // A bare header passes isOurFormat but has no pixels to show.
    if (w == 0 || h == 0)
        return {};
    const auto format = getU32(bytes.constData() + 12) == kFormatArgb32 ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    const uchar* pixels = reinterpret_cast<const uchar*>(bytes.constData() + kHeaderSize);
    // QImage needs 32-bit data aligned to 4 bytes; copy() moves the pixels into memory of its own.
    if (reinterpret_cast<quintptr>(pixels) % 4 != 0)
        return QImage(pixels, w, h, qsizetype(w) * 4, format).copy();
    // The image shares the bytes; the cleanup drops our reference to them.
    auto* keep = new QByteArray(bytes);
    // The const pointer makes QImage copy the pixels before any change, so drawing on the view
    // never alters the Picture.
    return QImage(
        reinterpret_cast<const uchar*>(keep->constData() + kHeaderSize), w, h, qsizetype(w) * 4, format,
        [](void* p) { delete static_cast<QByteArray*>(p); }, keep);
}

} // namespace picture

PictureHandle loadPicture(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    if (picture::isOurFormat(bytes))
        return PictureHandle(picture::view(bytes));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // A buffer has no file name to go by, so the format is found from the bytes.
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    return PictureHandle(std::move(image));
}

void unloadPicture(PictureHandle& handle)
{
    handle = PictureHandle();
}

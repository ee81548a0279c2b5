/*
 * Gives the encoder a frame by one of three routes. Pixels in our format are used in place, or
 * copied when they are unaligned, and other bytes go to Qt's decoder.
 */
#include "platform/qt/picture_frame.h"

#include <cstring>
#include <optional>

namespace {

std::uint32_t readU32(const char* at)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= std::uint32_t(std::uint8_t(at[i])) << (8 * i);
    return value;
}

struct Header {
    int width = 0;
    int height = 0;
};

// Our format's header, read here without decoding. The sizes are bounded
// before they are multiplied, so no header can overflow the product.
std::optional<Header> readHeader(const Picture& bytes)
{
    if (bytes.size() < picture::kHeaderSize || std::memcmp(bytes.constData(), "TPIC", 4) != 0)
        return std::nullopt;
    const std::uint32_t w = readU32(bytes.constData() + 4);
    const std::uint32_t h = readU32(bytes.constData() + 8);
    const std::uint32_t format = readU32(bytes.constData() + 12);
    if ((format != 1 && format != 2) || w == 0 || h == 0 || w > 65535 || h > 65535)
        return std::nullopt;
    // Header and length must agree exactly: a 2 by 2 picture has 16 bytes after its header.
    if (bytes.size() != picture::kHeaderSize + qint64(w) * h * 4)
        return std::nullopt;
    return Header{int(w), int(h)};
}

} // namespace

gif::RawFrame rawFrameFromPicture(const Picture& picture)
{
    // Bytes with our magic and a full header's length never reach the decoder; if the header then
    // proves invalid, the result is a null frame.
    if (!(picture.startsWith("TPIC") && picture.size() >= picture::kHeaderSize))
        return gif::rawFrameFromImage(QImage::fromData(picture));
    const std::optional<Header> header = readHeader(picture);
    if (!header)
        return {};
    gif::RawFrame frame = gif::rawFrameOver(picture, picture::kHeaderSize, header->width, header->height);
    if (!frame.isNull())
        return frame;
    // Unaligned pixels: copy into an aligned image.
    const char* pixels = picture.constData() + picture::kHeaderSize;
    const qsizetype rowBytes = qsizetype(header->width) * 4;
    QImage image(header->width, header->height, QImage::Format_RGB32);
    // QImage is null when its memory cannot be allocated, and there would be no rows to copy into.
    if (image.isNull())
        return {};
    // Source rows are packed, while scanLine gives the start of each row as the image lays it out.
    for (int y = 0; y < header->height; ++y)
        std::memcpy(image.scanLine(y), pixels + rowBytes * y, size_t(rowBytes));
    return gif::rawFrameFromImage(std::move(image));
}

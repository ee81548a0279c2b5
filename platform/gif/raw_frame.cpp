/*
 * Turns a Picture into a RawFrame of 32-bit pixels without row padding. Bytes in our format are
 * checked by readHeader and viewed in place, or copied into a QImage when misaligned; other bytes
 * are decoded by QImage and converted if needed. The pixel pointer refers to memory held by the
 * frame's own bytes or image member, so it must be set after the last conversion. Input that
 * cannot be used gives an empty frame.
 */
#include "platform/gif/raw_frame.h"

#include <cstring>
#include <optional>

namespace gif {
namespace {

// Little-endian and byte by byte, so any alignment and host order will do: 80 07 00 00 in hex
// gives 1920. The cast to an unsigned byte prevents sign extension.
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

// Our format's header (see platform/picture.h), checked here because the
// encoder library does not link the rest of the platform code. The sizes are
// bounded before they are multiplied, so no header can overflow the product.
std::optional<Header> readHeader(const Picture& bytes)
{
    if (bytes.size() < picture::kHeaderSize || std::memcmp(bytes.constData(), "TPIC", 4) != 0)
        return std::nullopt;
    const std::uint32_t w = readU32(bytes.constData() + 4);
    const std::uint32_t h = readU32(bytes.constData() + 8);
    const std::uint32_t format = readU32(bytes.constData() + 12);
    // Stricter than picture::isOurFormat, which accepts a side of 0 or 65536; GIF stores its sides
    // in 16 bits.
    if ((format != 1 && format != 2) || w == 0 || h == 0 || w > 65535 || h > 65535)
        return std::nullopt;
    if (bytes.size() != picture::kHeaderSize + qint64(w) * h * 4)
        return std::nullopt;
    return Header{int(w), int(h)};
}

} // namespace

RawFrame rawFrameFromPicture(const Picture& picture)
{
    RawFrame frame;
    if (picture.startsWith("TPIC") && picture.size() >= picture::kHeaderSize) {
        const std::optional<Header> header = readHeader(picture);
        if (!header)
            return {};
        const char* pixels = picture.constData() + picture::kHeaderSize;
        if (reinterpret_cast<quintptr>(pixels) % alignof(std::uint32_t) == 0) {
            frame.bytes = picture;
            frame.pixels = reinterpret_cast<const std::uint32_t*>(pixels);
            frame.width = header->width;
            frame.height = header->height;
            return frame;
        }
        // Unaligned pixels: copy into an aligned image.
        const qsizetype rowBytes = qsizetype(header->width) * 4;
        frame.image = QImage(header->width, header->height, QImage::Format_RGB32);
        if (!frame.image.isNull()) {
            for (int y = 0; y < header->height; ++y)
                std::memcpy(frame.image.scanLine(y), pixels + rowBytes * y, size_t(rowBytes));
        }
    } else {
        frame.image = QImage::fromData(picture);
    }
    if (frame.image.isNull())
        return {};
    if (frame.image.format() != QImage::Format_RGB32 && frame.image.format() != QImage::Format_ARGB32)
        frame.image = frame.image.convertToFormat(frame.image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                                : QImage::Format_RGB32);
    // Readers step through the pixels as one run of width * height words, which row padding would
    // shift.
    if (frame.image.bytesPerLine() != qsizetype(frame.image.width()) * 4)
        return {};
    frame.pixels = reinterpret_cast<const std::uint32_t*>(frame.image.constBits());
    frame.width = frame.image.width();
    frame.height = frame.image.height();
    return frame;
}

} // namespace gif

/*
 * Builds frames whose pixel pointer looks into memory owned by an image or a byte array. The owner
 * is stored in the frame next to the pointer, so the view stays valid as long as the frame does,
 * and input that cannot be viewed yields a null frame.
 */
#include "gif/raw_frame.h"

namespace gif {

RawFrame rawFrameFromImage(QImage image)
{
    if (image.isNull())
        return {};
    RawFrame frame;
    frame.image = std::move(image);
    if (frame.image.format() != QImage::Format_RGB32 && frame.image.format() != QImage::Format_ARGB32)
        frame.image =
            frame.image.convertToFormat(frame.image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (frame.image.isNull() || frame.image.bytesPerLine() != qsizetype(frame.image.width()) * 4)
        return {};
    // Taken after any conversion, so it points into the final image; constBits does not detach
    // shared data.
    frame.pixels = reinterpret_cast<const std::uint32_t*>(frame.image.constBits());
    frame.width = frame.image.width();
    frame.height = frame.image.height();
    return frame;
}

RawFrame rawFrameOver(const QByteArray& bytes, qsizetype offset, int width, int height)
{
    // Bounded before multiplying, so no size can overflow the product.
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535 || offset < 0)
        return {};
    // Two by two pixels at offset 8 need exactly 24 bytes.
    if (bytes.size() - offset != qsizetype(width) * height * 4)
        return {};
    const char* pixels = bytes.constData() + offset;
    if (reinterpret_cast<quintptr>(pixels) % alignof(std::uint32_t) != 0)
        return {};
    RawFrame frame;
    frame.bytes = bytes;
    frame.pixels = reinterpret_cast<const std::uint32_t*>(pixels);
    frame.width = width;
    frame.height = height;
    return frame;
}

} // namespace gif

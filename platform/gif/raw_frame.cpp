#include "platform/gif/raw_frame.h"

#include <cstring>

namespace gif {
namespace {

std::uint32_t readU32(const char* at)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= std::uint32_t(std::uint8_t(at[i])) << (8 * i);
    return value;
}

// Our format's header (see platform/picture.h), checked here because the
// encoder library does not link the rest of the platform code.
bool viewOurFormat(const Picture& bytes, RawFrame& frame)
{
    if (bytes.size() < picture::kHeaderSize || std::memcmp(bytes.constData(), "TPIC", 4) != 0)
        return false;
    const std::uint32_t w = readU32(bytes.constData() + 4);
    const std::uint32_t h = readU32(bytes.constData() + 8);
    const std::uint32_t format = readU32(bytes.constData() + 12);
    if ((format != 1 && format != 2) || w == 0 || h == 0 || w > 65535 || h > 65535)
        return false;
    if (bytes.size() != picture::kHeaderSize + qint64(w) * h * 4)
        return false;
    const char* pixels = bytes.constData() + picture::kHeaderSize;
    if (reinterpret_cast<quintptr>(pixels) % alignof(std::uint32_t) != 0)
        return false;
    frame.bytes = bytes;
    frame.pixels = reinterpret_cast<const std::uint32_t*>(pixels);
    frame.width = int(w);
    frame.height = int(h);
    return true;
}

} // namespace

RawFrame rawFrameFromPicture(const Picture& picture)
{
    RawFrame frame;
    if (viewOurFormat(picture, frame))
        return frame;
    if (picture.startsWith("TPIC") && picture.size() >= picture::kHeaderSize) {
        // Our header but unaligned pixels: copy into an aligned image.
        QImage copy;
        {
            const int w = int(readU32(picture.constData() + 4));
            const int h = int(readU32(picture.constData() + 8));
            if (w > 0 && h > 0 && picture.size() == picture::kHeaderSize + qint64(w) * h * 4) {
                copy = QImage(w, h, QImage::Format_RGB32);
                for (int y = 0; y < h; ++y)
                    std::memcpy(copy.scanLine(y), picture.constData() + picture::kHeaderSize + qsizetype(y) * w * 4,
                                size_t(w) * 4);
            }
        }
        frame.image = copy;
    } else {
        frame.image = QImage::fromData(picture);
    }
    if (frame.image.isNull())
        return {};
    if (frame.image.format() != QImage::Format_RGB32 && frame.image.format() != QImage::Format_ARGB32)
        frame.image = frame.image.convertToFormat(frame.image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                                : QImage::Format_RGB32);
    if (frame.image.bytesPerLine() != qsizetype(frame.image.width()) * 4)
        return {};
    frame.pixels = reinterpret_cast<const std::uint32_t*>(frame.image.constBits());
    frame.width = frame.image.width();
    frame.height = frame.image.height();
    return frame;
}

} // namespace gif

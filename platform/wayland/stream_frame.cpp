/*
 * Copies the cropped part of a 32-bit frame into an image of its own, and moves damage rectangles
 * into that image's coordinates.
 */
#include "platform/wayland/stream_frame.h"

namespace stream_frame {

QImage copyPixels(const uchar* pixels, qsizetype strideBytes, QSize bufferSize, StreamPixelFormat format, QRect crop)
{
    const QRect area = crop.intersected(QRect(QPoint(0, 0), bufferSize));
    // A stride shorter than a row would make the rows overlap, so such a buffer gives a null
    // image.
    if (!pixels || area.isEmpty() || strideBytes < qsizetype(bufferSize.width()) * 4)
        return {};
    QImage image(area.size(), QImage::Format_RGB32);
    if (image.isNull())
        return {};
    // Bgrx and Bgra are RGB32's own order in memory (little-endian words
    // 0x??RRGGBB); the Rgb orders swap red and blue.
    const bool swap = format == StreamPixelFormat::Rgbx || format == StreamPixelFormat::Rgba;
    for (int y = 0; y < area.height(); ++y) {
        // Rows are found by the stride in bytes, as they may end in padding; the crop's x then
        // counts whole pixels.
        const auto* from = reinterpret_cast<const uint32_t*>(pixels + (area.y() + y) * strideBytes) + area.x();
        auto* to = reinterpret_cast<uint32_t*>(image.scanLine(y));
        if (swap) {
            for (int x = 0; x < area.width(); ++x) {
                const uint32_t p = from[x];
                // Red moves up and blue down: 0x00332211 becomes 0xff112233.
                to[x] = 0xff000000u | ((p & 0xffu) << 16) | (p & 0xff00u) | ((p >> 16) & 0xffu);
            }
        } else {
            for (int x = 0; x < area.width(); ++x)
                to[x] = from[x] | 0xff000000u;
        }
    }
    return image;
}

QList<QRect> damageInCrop(const QList<QRect>& bufferDamage, QRect crop)
{
    QList<QRect> result;
    for (const QRect& rect : bufferDamage) {
        const QRect inside = rect.intersected(crop);
        // With the crop at (100, 50), damage starting at (110, 60) moves to (10, 10).
        if (!inside.isEmpty())
            result.append(inside.translated(-crop.topLeft()));
    }
    return result;
}

} // namespace stream_frame

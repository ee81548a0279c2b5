/*
 * Finds which part of a stream buffer holds the visible picture, and copies pixels out of its
 * first data block once the claimed layout is checked against the mapped size.
 */
#include "platform/wayland/buffer_picture.h"

#include <spa/buffer/buffer.h>
#include <spa/buffer/meta.h>

namespace buffer_picture {

QRect shownArea(const spa_buffer* buffer, QSize bufferSize)
{
    const QRect whole(QPoint(0, 0), bufferSize);
    const auto* meta = static_cast<const spa_meta_region*>(
        spa_buffer_find_meta_data(const_cast<spa_buffer*>(buffer), SPA_META_VideoCrop, sizeof(spa_meta_region)));
    if (!meta || !spa_meta_region_is_valid(meta))
        return whole;
    // A crop of 800x600 at (1800, 0) in a 1920x1080 buffer is clipped to 120x600.
    const QRect crop = QRect(meta->region.position.x, meta->region.position.y, int(meta->region.size.width),
                             int(meta->region.size.height))
                           .intersected(whole);
    return crop.isEmpty() ? whole : crop;
}

QImage copyArea(const spa_buffer* buffer, QSize bufferSize, StreamPixelFormat format, QRect area, bool* tooSmall)
{
    if (tooSmall)
        *tooSmall = false;
    if (buffer->n_datas < 1)
        return {};
    const spa_data& data = buffer->datas[0];
    if (!data.data || !data.chunk)
        return {};
    const qsizetype stride = data.chunk->stride > 0 ? data.chunk->stride : qsizetype(bufferSize.width()) * 4;
    // Computed in qsizetype, for the full picture rather than the area: offset 0, stride 7680 and
    // height 1080 need 8294400 bytes. Checking before the copy keeps reads inside the mapping.
    const qsizetype needed = qsizetype(data.chunk->offset) + stride * bufferSize.height();
    if (needed > qsizetype(data.maxsize)) {
        if (tooSmall)
            *tooSmall = true;
        return {};
    }
    return stream_frame::copyPixels(static_cast<const uchar*>(data.data) + data.chunk->offset, stride, bufferSize,
                                    format, area);
}

} // namespace buffer_picture

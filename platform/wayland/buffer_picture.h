// The picture in one buffer of a screen-cast stream: the part its crop
// metadata shows (a window stream's window inside a monitor-sized buffer),
// else the whole buffer, copied out.
#pragma once

#include "platform/wayland/stream_frame.h"

#include <QImage>
#include <QRect>
#include <QSize>

struct spa_buffer;

namespace buffer_picture {

// The area of a buffer of `bufferSize` that the stream shows: the buffer's
// VideoCrop region clipped to it, or the whole buffer when it has none (or
// one that leaves nothing).
QRect shownArea(const spa_buffer* buffer, QSize bufferSize);

// Copies `area` of the buffer's first data block (its chunk's offset and
// stride; rows of width * 4 bytes when the stride is not given). A null
// image when the block holds no picture; `tooSmall` is set when the block
// is smaller than a picture of `bufferSize` with that stride.
QImage copyArea(const spa_buffer* buffer, QSize bufferSize, StreamPixelFormat format, QRect area, bool* tooSmall);

} // namespace buffer_picture

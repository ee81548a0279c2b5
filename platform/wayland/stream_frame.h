// One picture of a screen-cast stream, as the stream delivers it.
#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>

#include <cstdint>

// The byte orders a stream may carry, 4 bytes a pixel. The fourth byte (x or
// alpha) is ignored: a screen is opaque.
enum class StreamPixelFormat { Bgrx, Bgra, Rgbx, Rgba };

// The pointer as the stream's cursor metadata reports it; a stream with the
// pointer drawn into its pictures has none.
struct StreamCursor {
    bool visible = false;
    QPoint position; // of the hot spot, in the frame's coordinates
    QPoint hotspot;  // inside `image`
    QImage image;    // the last bitmap the stream sent (ARGB32), null before
};

struct StreamFrame {
    // The picture (opaque RGB32): the part of the buffer the stream shows
    // (the crop region of a window stream, else the whole buffer).
    QImage image;
    // What changed since the previous frame, in the image's coordinates.
    // The whole image when the stream does not say; empty when the stream
    // says nothing changed in the picture (a pointer move, say).
    QList<QRect> damage;
    // The crop region inside the stream's buffer; the whole buffer when the
    // stream has none.
    QRect crop;
    StreamCursor cursor;
    // Counts the frames of a stream from 1, so that a consumer can tell a
    // frame it has seen from a new one.
    quint64 sequence = 0;
    // When the frame arrived, on the steady clock (nanoseconds).
    qint64 arrivalNs = 0;
    // The producer's time stamp (nanoseconds), 0 when it gives none.
    qint64 presentationNs = 0;
};

namespace stream_frame {

// Copies the `crop` part of a buffer of `bufferSize` (rows `strideBytes`
// apart) into an opaque RGB32 image. `crop` is clipped to the buffer; a null
// image when nothing of it remains or the stride is too short for the width.
QImage copyPixels(const uchar* pixels, qsizetype strideBytes, QSize bufferSize, StreamPixelFormat format, QRect crop);

// Damage rectangles of the buffer turned into the cropped image's
// coordinates: clipped to `crop`, moved to its origin, empty ones dropped.
QList<QRect> damageInCrop(const QList<QRect>& bufferDamage, QRect crop);

} // namespace stream_frame

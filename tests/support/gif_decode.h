// Decoding GIF files with giflib, compositing the frames as a viewer shows
// them: the independent check of what our encoder writes.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>

#include <optional>
#include <vector>

namespace testgif {

struct DecodedFrame {
    QImage screen; // the whole logical screen after this frame, Format_ARGB32
    int delayCs = 0;
    bool hasGraphicControl = false;
    int disposal = 0;
    int transparentIndex = -1; // -1: none
    QRect rect;                // where the image sits on the screen
    bool localColourTable = false;
    int localColours = 0; // entries of its local colour table
};

struct DecodedGif {
    QByteArray signature; // "GIF89a"
    int width = 0;
    int height = 0;
    bool globalColourTable = false;
    bool hasLoopExtension = false;
    int loopCount = -1; // from NETSCAPE2.0; 0 = forever
    std::vector<QByteArray> comments;
    std::vector<DecodedFrame> frames;
};

// Decodes a file; nullopt with `error` set when giflib rejects it. A file
// with no image at all (valid GIF89a) decodes to zero frames.
std::optional<DecodedGif> decodeGifFile(const QString& path, QString* error = nullptr);
std::optional<DecodedGif> decodeGifBytes(const QByteArray& bytes, QString* error = nullptr);

// Peak signal-to-noise ratio over the RGB channels of two images of the
// same size (alpha ignored); 99 when they are identical.
double psnrRgb(const QImage& a, const QImage& b);

// Pixels that differ in colour or opacity (an unpainted screen pixel is
// transparent); -1 when the sizes differ.
qint64 differingPixels(const QImage& a, const QImage& b);

} // namespace testgif

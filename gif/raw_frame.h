// RawFrame: the pixels of one added frame as the workers read them.
#pragma once

#include <QByteArray>
#include <QImage>
#include <cstdint>

namespace gif {

// Colours are compared and written without their alpha byte: a GIF pixel is
// opaque or transparent, and the frames a recording gives are opaque.
constexpr std::uint32_t kRgbMask = 0x00FFFFFFu;

inline bool sameColour(std::uint32_t a, std::uint32_t b)
{
    return ((a ^ b) & kRgbMask) == 0;
}

// Pixels as 32-bit words 0xAARRGGBB, rows top to bottom without padding. The
// frame keeps the bytes it views alive (implicitly shared, so no copy).
struct RawFrame {
    QByteArray bytes;
    QImage image;
    const std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;

    bool isNull() const { return pixels == nullptr; }
    const std::uint32_t* row(int y) const { return pixels + qsizetype(y) * width; }
    qsizetype byteCount() const { return qsizetype(width) * height * 4; }
};

// The pixels of an image, shared with it (no copy) when it is RGB32 or
// ARGB32 without row padding, else converted. Null for a null image.
RawFrame rawFrameFromImage(QImage image);

// Views width x height pixels that start `offset` bytes into `bytes`, without
// copying. Null when the pixels are not 4-byte aligned, the sizes are out of
// range or `bytes` does not hold exactly that many pixels after `offset`.
RawFrame rawFrameOver(const QByteArray& bytes, qsizetype offset, int width, int height);

} // namespace gif

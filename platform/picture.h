// Picture: an image as encoded bytes, and PictureHandle: a decoded picture.
//
// Our own encoding (what snapshots and takePicture give) is cheap and
// deterministic: equal pixels always give equal bytes, so unchanged screens
// are found by comparing bytes.
//
//   offset 0   4 bytes  magic "TPIC"
//   offset 4   u32 LE   width
//   offset 8   u32 LE   height
//   offset 12  u32 LE   pixel format: 1 = opaque 0xFFRRGGBB (QImage::Format_RGB32),
//                                     2 = 0xAARRGGBB non-premultiplied (Format_ARGB32)
//   offset 16  width*height*4 bytes, rows top to bottom, no padding,
//              each pixel a native-endian 32-bit word as QImage stores it.
//
// For format 1 the high byte of every pixel is written as 0xFF.
#pragma once

#include <QByteArray>
#include <QImage>

using Picture = QByteArray;

namespace picture {

constexpr int kHeaderSize = 16;
// The widest and tallest picture our format holds; its byte count fits in
// 64 bits with room to spare.
constexpr int kMaxSide = 1 << 16;

// Encodes an image in our format (RGB32 if it has no alpha channel, else
// ARGB32); empty for a null image or one with a side beyond kMaxSide.
Picture encode(const QImage& image);

// True when the bytes carry our header and a consistent length.
bool isOurFormat(const QByteArray& bytes);

// Width and height from our header, without decoding; 0 when not our format.
int width(const QByteArray& bytes);
int height(const QByteArray& bytes);

// An RGB32 picture of that size with its header written and its pixels left
// for the caller to fill (through pixels()). Empty for a negative size or one
// beyond kMaxSide.
Picture allocateRgb32(int width, int height);
// The pixel words of a picture of our format (detaches it if shared).
quint32* pixels(Picture& bytes);

// A QImage over the pixels of our format, sharing the bytes (no copy):
// the returned image keeps `bytes` alive. Null when not our format.
QImage view(const Picture& bytes);

} // namespace picture

// A decoded picture ready to draw. Bytes that do not decode give a null handle
// that draws nothing.
class PictureHandle {
public:
    PictureHandle() = default;
    explicit PictureHandle(QImage image) : image_(std::move(image)) {}
    bool isNull() const { return image_.isNull(); }
    const QImage& image() const { return image_; }

private:
    QImage image_;
};

// Decodes our Picture format, JPEG, PNG, BMP, GIF (first frame), ICO and CUR.
// Icons and cursors keep their transparent parts.
PictureHandle loadPicture(const QByteArray& bytes);
void unloadPicture(PictureHandle& handle);

/*
 * Appends the pieces of a GIF89a stream to the end of a caller's byte vector;
 * moveImageDescriptor() alone rewrites bytes already there. Nothing here checks the order of
 * calls, so the caller must follow the format's: header, global table if announced, extensions and
 * images, trailer. tableBits() decides both the size field in the flags and the padded length of a
 * table, which keeps the two in step.
 */
#include "gif/gif_blocks.h"

#include <algorithm>

namespace gif {
namespace {

void putU16(Bytes& out, int value)
{
    out.push_back(std::uint8_t(value & 0xFF));
    out.push_back(std::uint8_t((value >> 8) & 0xFF));
}

// The smallest n from 1 up with 2^n >= colourCount: 2 gives 1, 5 gives 3, 256 gives 8. The flag
// bytes hold n - 1 in three bits, so more than 256 colours would spill into the bits beside them.
int tableBits(int colourCount)
{
    int bits = 1;
    while ((1 << bits) < colourCount)
        ++bits;
    return bits;
}

// Entries padded to the power of two the descriptor announces.
void appendColourTable(Bytes& out, const std::vector<std::uint32_t>& palette)
{
    const size_t entries = size_t(colourTableSize(int(palette.size())));
    for (size_t i = 0; i < entries; ++i) {
        const std::uint32_t rgb = i < palette.size() ? palette[i] : 0;
        out.push_back(std::uint8_t(rgb >> 16));
        out.push_back(std::uint8_t(rgb >> 8));
        out.push_back(std::uint8_t(rgb));
    }
}

} // namespace

int colourTableSize(int colourCount)
{
    return 1 << tableBits(colourCount);
}

void appendHeader(Bytes& out, int width, int height, int globalColours)
{
    static const char kSignature[] = "GIF89a";
    out.insert(out.end(), kSignature, kSignature + 6);
    putU16(out, width);
    putU16(out, height);
    // 8 bits of colour resolution, and the global table's size if any.
    out.push_back(std::uint8_t(globalColours > 0 ? 0xF0 | (tableBits(globalColours) - 1) : 0x70));
    out.push_back(0); // background colour index
    out.push_back(0); // no pixel aspect ratio given
}

void appendLoopExtension(Bytes& out, std::uint16_t loopCount)
{
    static const char kApplication[] = "NETSCAPE2.0";
    out.push_back(0x21);
    out.push_back(0xFF);
    out.push_back(11);
    out.insert(out.end(), kApplication, kApplication + 11);
    out.push_back(3);
    out.push_back(1);
    putU16(out, loopCount);
    out.push_back(0);
}

void appendComment(Bytes& out, const QByteArray& text)
{
    if (text.isEmpty())
        return;
    out.push_back(0x21);
    out.push_back(0xFE);
    // A sub-block's length is a single byte, so 600 bytes go out as 255, 255 and 90.
    for (qsizetype pos = 0; pos < text.size(); pos += 255) {
        const qsizetype n = std::min<qsizetype>(255, text.size() - pos);
        out.push_back(std::uint8_t(n));
        out.insert(out.end(), text.constData() + pos, text.constData() + pos + n);
    }
    out.push_back(0);
}

void appendGraphicControl(Bytes& out, std::uint16_t delayCs, int transparentIndex, int disposal)
{
    const bool transparent = transparentIndex >= 0 && transparentIndex <= 255;
    out.push_back(0x21);
    out.push_back(0xF9);
    out.push_back(4);
    // Disposal sits in bits 2 to 4 and the transparency flag in bit 0: disposal 3 with a
    // transparent index gives 0x0D.
    out.push_back(std::uint8_t((disposal & 7) << 2 | (transparent ? 1 : 0)));
    putU16(out, delayCs);
    out.push_back(std::uint8_t(transparent ? transparentIndex : 0));
    out.push_back(0);
}

void moveImageDescriptor(Bytes& block, int x, int y)
{
    // Byte 0 is the 0x2C separator, so `block` must start with a descriptor, not with a graphic
    // control.
    block[1] = std::uint8_t(x);
    block[2] = std::uint8_t(x >> 8);
    block[3] = std::uint8_t(y);
    block[4] = std::uint8_t(y >> 8);
}

// Must come straight after appendHeader(), with the colour count given there, or readers misjudge
// where the table ends.
void appendGlobalColourTable(Bytes& out, const std::vector<std::uint32_t>& palette)
{
    appendColourTable(out, palette);
}

void appendImageDescriptor(Bytes& out, int x, int y, int width, int height, const std::vector<std::uint32_t>* palette)
{
    out.push_back(0x2C);
    putU16(out, x);
    putU16(out, y);
    putU16(out, width);
    putU16(out, height);
    if (!palette) {
        out.push_back(0); // global colour table, not interlaced
        return;
    }
    // Five colours give 0x82, followed by eight entries.
    out.push_back(std::uint8_t(0x80 | (tableBits(int(palette->size())) - 1))); // local colour table
    appendColourTable(out, *palette);
}

void appendTrailer(Bytes& out)
{
    out.push_back(0x3B);
}

} // namespace gif

// The byte layout of the GIF89a blocks the encoder writes.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <vector>

namespace gif {

using Bytes = std::vector<std::uint8_t>;

// "GIF89a" and the logical screen descriptor, announcing a global colour
// table of `globalColours` entries (0: none).
void appendHeader(Bytes& out, int width, int height, int globalColours = 0);
// The NETSCAPE2.0 application extension asking viewers to repeat the
// animation `loopCount` times, 0 meaning forever.
void appendLoopExtension(Bytes& out, std::uint16_t loopCount);
// A comment extension; an empty text writes nothing.
void appendComment(Bytes& out, const QByteArray& text);
// Disposal methods: what the viewer does with a block before the next one.
constexpr int kDisposalKeep = 1;            // leave it on the screen
constexpr int kDisposalRestorePrevious = 3; // put back what was there before it

// A graphic control extension: the disposal, the delay, and the transparent
// colour index when `transparentIndex` is 0..255.
void appendGraphicControl(Bytes& out, std::uint16_t delayCs, int transparentIndex, int disposal = kDisposalKeep);
// Moves the image descriptor at the start of `block` to (x, y).
void moveImageDescriptor(Bytes& block, int x, int y);
// An image descriptor at (x, y) of width x height, with a local colour table
// of `palette` (0x00RRGGBB entries, padded to a power of two of at least 2)
// or, when it is null, using the global one.
void appendImageDescriptor(Bytes& out, int x, int y, int width, int height, const std::vector<std::uint32_t>* palette);
// The colour table that follows the logical screen descriptor.
void appendGlobalColourTable(Bytes& out, const std::vector<std::uint32_t>& palette);
void appendTrailer(Bytes& out);

// Entries of the colour table that holds `colourCount` colours (2..256).
int colourTableSize(int colourCount);

} // namespace gif

/*
 * Streams a GIF through a fixed-size buffer and paints its images onto one canvas kept between
 * frames. A caller opens the file once and then asks for the next step until the end or a failure.
 * Block parsing pulls bytes through the two read helpers, which refill the buffer as needed. A
 * graphic control leaves its values in the next* members for the image after it. Once drawn, that
 * image hands its disposal on to the pending* members, which are acted on only when another image
 * is about to be drawn. The first error text is kept and makes later steps fail.
 */
#include "gif/gif_reader.h"

#include "gif/edit_texts.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace gif {
namespace {

constexpr qint64 kBufferBytes = 1 << 16;
// A picture larger than this is refused rather than allocated: 8K is 33 M.
constexpr qint64 kMaxPixels = qint64(64) << 20;
// Sizes the decoder's tables at 4096 entries and caps the code width, so a code read from the
// stream is at most 4095 and cannot index past them.
constexpr int kMaxCodeBits = 12;

// Packs each RGB triple as an opaque 0xFFRRGGBB value, the layout of the RGB32 canvas, so painting
// is a plain store: bytes 12 34 56 (hex) become 0xFF123456.
std::vector<std::uint32_t> readPalette(const std::uint8_t* rgb, int entries)
{
    std::vector<std::uint32_t> palette(static_cast<size_t>(entries));
    for (int i = 0; i < entries; ++i)
        palette[size_t(i)] =
            0xFF000000u | std::uint32_t(rgb[3 * i]) << 16 | std::uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
    return palette;
}

// The rows of an interlaced image in the order they are stored.
int interlacedRow(int stored, int height)
{
    static constexpr int kStart[] = {0, 4, 2, 1};
    static constexpr int kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        // Rows this pass holds, rounded up, or 0 when the image is too short to reach its first
        // row. With height 10 the passes hold 2, 1, 2 and 5 rows; stored row 3 passes over the
        // first two and lands on row 2.
        const int rows = height > kStart[pass] ? (height - kStart[pass] + kStep[pass] - 1) / kStep[pass] : 0;
        if (stored < rows)
            return kStart[pass] + stored * kStep[pass];
        stored -= rows;
    }
    // Reached for a stored row at or past the height, as when decodeImage steps on after the last
    // row; no pixel is painted with it, because the pixel count has run out by then.
    return -1;
}

} // namespace

bool GifReader::fail(const QString& why)
{
    // The first message wins, so a caller higher up that fails again does not hide the cause.
    // Returning false lets callers write return fail(...).
    if (error_.isEmpty())
        error_ = edit_text::unreadable(path_, why);
    return false;
}

bool GifReader::fill()
{
    buffer_.resize(size_t(kBufferBytes));
    const qint64 got = file_.read(reinterpret_cast<char*>(buffer_.data()), kBufferBytes);
    // A read error returns before endOfFile_ is touched, which is how next() tells it from a plain
    // end of file.
    if (got < 0)
        return fail(file_.errorString());
    bufferAt_ = 0;
    bufferEnd_ = got;
    endOfFile_ = got == 0;
    return got > 0 || fail(edit_text::kTruncated);
}

bool GifReader::readByte(std::uint8_t& out)
{
    // Both positions start at 0, so the very first read also comes through fill().
    if (bufferAt_ == bufferEnd_ && !fill())
        return false;
    out = buffer_[size_t(bufferAt_++)];
    ++consumed_;
    return true;
}

// Copies across buffer refills, or only moves on when out is null. On failure, part of the bytes
// may already be consumed. consumed_ counts bytes handed out rather than bytes buffered, so
// position() follows the parser.
bool GifReader::readBytes(std::uint8_t* out, qint64 count)
{
    while (count > 0) {
        if (bufferAt_ == bufferEnd_ && !fill())
            return false;
        const qint64 n = std::min(count, bufferEnd_ - bufferAt_);
        if (out) {
            std::memcpy(out, buffer_.data() + bufferAt_, size_t(n));
            out += n;
        }
        bufferAt_ += n;
        consumed_ += n;
        count -= n;
    }
    return true;
}

bool GifReader::skipSubBlocks()
{
    return readSubBlocks(nullptr);
}

bool GifReader::readSubBlocks(QByteArray* out)
{
    std::uint8_t chunk[255];
    for (;;) {
        std::uint8_t length = 0;
        if (!readByte(length))
            return false;
        // A zero length is the terminator of the chain. Other lengths are 1 to 255, so chunk holds
        // any sub-block.
        if (length == 0)
            return true;
        if (!readBytes(out ? chunk : nullptr, length))
            return false;
        if (out)
            out->append(reinterpret_cast<const char*>(chunk), length);
    }
}

bool GifReader::open(const QString& path)
{
    path_ = path;
    file_.setFileName(path);
    if (!file_.open(QIODevice::ReadOnly))
        return fail(file_.errorString());
    fileSize_ = file_.size();
    std::uint8_t head[13];
    if (!readBytes(head, 13))
        return false;
    if (std::memcmp(head, "GIF87a", 6) != 0 && std::memcmp(head, "GIF89a", 6) != 0)
        return fail(edit_text::kNotGif);
    // Sizes are stored low byte first: 80 07 (hex) gives 0x0780, or 1920.
    const int width = head[6] | head[7] << 8;
    const int height = head[8] | head[9] << 8;
    if (width == 0 || height == 0)
        return fail(edit_text::kDamaged);
    // Two 16-bit sides can multiply to over 4 billion, so the product is taken in 64 bits.
    if (qint64(width) * height > kMaxPixels)
        return fail(edit_text::kTooLarge);
    size_ = QSize(width, height);
    if (head[10] & 0x80) {
        // The low three bits give the table size, from 2 entries for 0 to 256 for 7.
        const int entries = 2 << (head[10] & 7);
        std::vector<std::uint8_t> rgb(size_t(entries) * 3);
        if (!readBytes(rgb.data(), qint64(rgb.size())))
            return false;
        globalPalette_ = readPalette(rgb.data(), entries);
    }
    return true;
}

bool GifReader::readExtension()
{
    std::uint8_t label = 0;
    if (!readByte(label))
        return false;
    if (label == 0xF9) { // graphic control
        QByteArray data;
        if (!readSubBlocks(&data))
            return false;
        // A control with less data is ignored and the earlier values stay. In the flags byte, bits
        // 2 to 4 are the disposal and bit 0 says whether the transparent index counts: 0x09 means
        // disposal 2 with transparency. The delay is in hundredths of a second.
        if (data.size() >= 4) {
            const auto* d = reinterpret_cast<const std::uint8_t*>(data.constData());
            nextDisposal_ = (d[0] >> 2) & 7;
            nextDelayCs_ = d[1] | d[2] << 8;
            nextTransparent_ = (d[0] & 1) ? d[3] : -1;
        }
        return true;
    }
    if (label == 0xFE) // comment
        return readSubBlocks(&comment_);
    if (label == 0xFF) { // application: the loop extension is the one we keep
        QByteArray data;
        if (!readSubBlocks(&data))
            return false;
        // Only the presence of the loop extension is noted; its repeat count is not read.
        if (data.startsWith("NETSCAPE2.0") || data.startsWith("ANIMEXTS1.0"))
            loops_ = true;
        return true;
    }
    return skipSubBlocks();
}

// Run just before the next image is drawn, not after the last one, so canvas() still shows the
// finished frame between calls to next(). Disposal 2 paints the old rectangle black, 3 puts back
// the pixels readImage saved, and other values leave the canvas alone.
void GifReader::disposePrevious()
{
    const QRect r = pendingRect_.intersected(QRect(QPoint(0, 0), size_));
    if (pendingDisposal_ == 2 && !r.isEmpty()) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::fill_n(reinterpret_cast<std::uint32_t*>(canvas_.scanLine(y)) + r.left(), r.width(), 0xFF000000u);
    } else if (pendingDisposal_ == 3 && !r.isEmpty() && saved_.size() == size_t(r.width()) * size_t(r.height())) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::copy_n(saved_.data() + size_t(y - r.top()) * size_t(r.width()), r.width(),
                        reinterpret_cast<std::uint32_t*>(canvas_.scanLine(y)) + r.left());
    }
    pendingDisposal_ = 0;
}

bool GifReader::decodeImage(int x, int y, int width, int height, bool interlaced,
                            const std::vector<std::uint32_t>& palette)
{
    std::uint8_t minBits = 0;
    if (!readByte(minBits))
        return false;
    if (minBits < 1 || minBits > 11)
        return fail(edit_text::kDamaged);

    const int clear = 1 << minBits;
    const int endCode = clear + 1;
    // Each string is stored as its last index (suffix) plus the code of the rest (prefix), with
    // its first index kept apart for quick lookup. A prefix is always a lower code than its entry,
    // so walking the chain ends and fits the stack.
    std::array<std::uint16_t, 1 << kMaxCodeBits> prefix{};
    std::array<std::uint8_t, 1 << kMaxCodeBits> suffix{};
    std::array<std::uint8_t, 1 << kMaxCodeBits> first{};
    std::array<std::uint8_t, (1 << kMaxCodeBits) + 1> stack{};
    for (int i = 0; i < clear; ++i) {
        suffix[size_t(i)] = std::uint8_t(i);
        first[size_t(i)] = std::uint8_t(i);
    }
    int codeBits = minBits + 1;
    int nextCode = clear + 2;
    int previous = -1;

    const qint64 total = qint64(width) * height;
    qint64 written = 0;
    int row = 0;
    int column = 0;
    int canvasRow = interlaced ? interlacedRow(0, height) : 0;
    const QRect screen(QPoint(0, 0), size_);
    // Pixels that are transparent or off the screen are not painted but still advance the
    // position; otherwise the rest of the image would shift. Indices past the palette paint black,
    // and pixels beyond width times height are dropped.
    auto put = [&](std::uint8_t index) {
        if (written >= total)
            return;
        ++written;
        const int px = x + column;
        const int py = y + canvasRow;
        if (index != nextTransparent_ && screen.contains(px, py))
            reinterpret_cast<std::uint32_t*>(canvas_.scanLine(py))[px] =
                index < palette.size() ? palette[index] : 0xFF000000u;
        if (++column == width) {
            column = 0;
            ++row;
            canvasRow = interlaced ? interlacedRow(row, height) : row;
        }
    };

    std::uint32_t bits = 0;
    int bitCount = 0;
    bool done = false;
    std::uint8_t chunk[255];
    for (;;) {
        std::uint8_t length = 0;
        if (!readByte(length))
            return false;
        if (length == 0)
            break;
        if (!readBytes(chunk, length))
            return false;
        // Once the end code is seen, remaining sub-blocks are still read up to the terminator, so
        // the parser stands at the next block.
        for (int i = 0; i < length && !done; ++i) {
            // Codes are packed from the low bit up. At most 11 bits are left over here, so adding
            // 8 stays well within 32.
            bits |= std::uint32_t(chunk[i]) << bitCount;
            bitCount += 8;
            while (bitCount >= codeBits && !done) {
                const int code = int(bits & ((1u << codeBits) - 1));
                bits >>= codeBits;
                bitCount -= codeBits;
                if (code == clear) {
                    codeBits = minBits + 1;
                    nextCode = clear + 2;
                    previous = -1;
                    continue;
                }
                if (code == endCode) {
                    done = true;
                    break;
                }
                int depth = 0;
                int walk = code;
                std::uint8_t head = 0;
                // The first code after a clear has no predecessor: it must be a plain index, and
                // it adds no table entry.
                if (previous < 0) {
                    if (code >= clear)
                        return fail(edit_text::kDamaged);
                    put(std::uint8_t(code));
                    previous = code;
                    continue;
                }
                if (code < nextCode) {
                    head = first[size_t(code)];
                } else if (code == nextCode) {
                    head = first[size_t(previous)];
                    stack[size_t(depth++)] = head;
                    walk = previous;
                } else {
                    return fail(edit_text::kDamaged);
                }
                while (walk >= clear) {
                    stack[size_t(depth++)] = suffix[size_t(walk)];
                    walk = prefix[size_t(walk)];
                }
                stack[size_t(depth++)] = std::uint8_t(walk);
                // The chain was walked from last index to first, so popping restores the reading
                // order.
                while (depth > 0)
                    put(stack[size_t(--depth)]);
                if (nextCode < (1 << kMaxCodeBits)) {
                    prefix[size_t(nextCode)] = std::uint16_t(previous);
                    suffix[size_t(nextCode)] = head;
                    first[size_t(nextCode)] = first[size_t(previous)];
                    ++nextCode;
                    // With minBits 2, codes start at 3 bits and nextCode at 6; adding entries 6
                    // and 7 brings it to 8, so the next code has 4 bits. A full table stays frozen
                    // at 12 bits until a clear.
                    if (nextCode == (1 << codeBits) && codeBits < kMaxCodeBits)
                        ++codeBits;
                }
                previous = code;
            }
        }
    }
    // Data that ends before the last pixel leaves the rest as it was, as
    // viewers show such a file.
    return true;
}

bool GifReader::readImage(bool decode)
{
    std::uint8_t d[9];
    if (!readBytes(d, 9))
        return false;
    const int x = d[0] | d[1] << 8;
    const int y = d[2] | d[3] << 8;
    const int width = d[4] | d[5] << 8;
    const int height = d[6] | d[7] << 8;
    std::vector<std::uint32_t> local;
    if (d[8] & 0x80) {
        const int entries = 2 << (d[8] & 7);
        std::vector<std::uint8_t> rgb(size_t(entries) * 3);
        // The table is read even when pixels are skipped, since its bytes stand before the image
        // data.
        if (!readBytes(rgb.data(), qint64(rgb.size())))
            return false;
        if (decode)
            local = readPalette(rgb.data(), entries);
    }
    if (!decode) {
        std::uint8_t minBits = 0;
        return readByte(minBits) && skipSubBlocks();
    }
    // Allocated at the first decoded image, so a pass over the time line alone needs no canvas.
    if (canvas_.isNull()) {
        canvas_ = QImage(size_, QImage::Format_RGB32);
        if (canvas_.isNull())
            return fail(QStringLiteral("out of memory"));
        canvas_.fill(0xFF000000u);
    }
    // Must come before the save below: a restore-to-previous image has to save the canvas as it is
    // after the earlier image was disposed of.
    disposePrevious();
    const QRect rect = QRect(x, y, width, height).intersected(QRect(QPoint(0, 0), size_));
    if (nextDisposal_ == 3 && !rect.isEmpty()) {
        saved_.resize(size_t(rect.width()) * size_t(rect.height()));
        for (int row = rect.top(); row <= rect.bottom(); ++row)
            std::copy_n(reinterpret_cast<const std::uint32_t*>(canvas_.constScanLine(row)) + rect.left(), rect.width(),
                        saved_.data() + size_t(row - rect.top()) * size_t(rect.width()));
    }
    if (width > 0 && height > 0
        && !decodeImage(x, y, width, height, (d[8] & 0x40) != 0, local.empty() ? globalPalette_ : local))
        return false;
    pendingDisposal_ = nextDisposal_;
    pendingRect_ = rect;
    return true;
}

GifReader::Step GifReader::next(bool decode)
{
    if (!error_.isEmpty())
        return Step::Failed;
    if (ended_)
        return Step::End;
    for (;;) {
        std::uint8_t introducer = 0;
        if (!readByte(introducer)) {
            // A file cut short after its last whole frame still plays.
            if (endOfFile_) {
                // Only running out exactly where a block would begin counts as a normal end; the
                // error fill() set is cleared. A cut inside a block still fails.
                error_.clear();
                ended_ = true;
                return Step::End;
            }
            return Step::Failed;
        }
        if (introducer == 0x3B) {
            ended_ = true;
            return Step::End;
        }
        if (introducer == 0x21) {
            if (!readExtension())
                return Step::Failed;
            continue;
        }
        if (introducer != 0x2C) {
            fail(edit_text::kDamaged);
            return Step::Failed;
        }
        if (!readImage(decode))
            return Step::Failed;
        // The control holds for one image only, so it is reset here, after decoding has used it.
        // An image without a delay stays on the canvas and the loop goes on to the next block.
        const int delay = nextDelayCs_;
        nextDelayCs_ = 0;
        nextDisposal_ = 0;
        nextTransparent_ = -1;
        if (delay > 0) {
            delayCs_ = delay;
            return Step::Frame;
        }
    }
}

} // namespace gif

#include "platform/gif/lzw_encoder.h"

#include <algorithm>
#include <cstring>

namespace gif {
namespace {

constexpr int kMaxCodeBits = 12;
constexpr int kCodeLimit = 1 << kMaxCodeBits; // 4096 codes

// Little-endian bit packer into a growing byte buffer.
class BitWriter {
public:
    explicit BitWriter(size_t expectedBytes) { bytes_.reserve(expectedBytes + 16); }

    void put(std::uint32_t code, int bits)
    {
        acc_ |= std::uint64_t(code) << count_;
        count_ += bits;
        if (count_ >= 32) {
            const std::uint32_t word = std::uint32_t(acc_);
            const size_t at = bytes_.size();
            bytes_.resize(at + 4);
            for (int i = 0; i < 4; ++i)
                bytes_[at + size_t(i)] = std::uint8_t(word >> (8 * i));
            acc_ >>= 32;
            count_ -= 32;
        }
        written_ += std::uint64_t(bits);
    }

    std::vector<std::uint8_t>& finish()
    {
        while (count_ > 0) {
            bytes_.push_back(std::uint8_t(acc_));
            acc_ >>= 8;
            count_ = std::max(0, count_ - 8);
        }
        return bytes_;
    }

    std::uint64_t bitsWritten() const { return written_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::uint64_t acc_ = 0;
    int count_ = 0;
    std::uint64_t written_ = 0;
};

// The code table as a direct array child[prefix * alphabet + index]; 0 means
// "no entry" (no code below the first free code is ever a child). One per
// thread, reused between frames; only the entries set are wiped on a clear.
struct CodeTable {
    std::vector<std::uint16_t> child;
    std::vector<std::uint32_t> used;
    int alphabetBits = 0;

    void prepare(int bits)
    {
        alphabetBits = bits;
        const size_t size = size_t(kCodeLimit) << bits;
        if (child.size() < size)
            child.assign(size, 0);
        used.reserve(kCodeLimit);
    }
    void wipe()
    {
        for (std::uint32_t slot : used)
            child[slot] = 0;
        used.clear();
    }
};

thread_local CodeTable t_table;

// Pixels between two looks at the compression ratio of a full table.
constexpr size_t kRatioCheckPixels = 4096;

void appendSubBlocks(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& stream)
{
    const size_t blocks = (stream.size() + 254) / 255;
    const size_t at = out.size();
    out.resize(at + stream.size() + blocks + 1);
    std::uint8_t* dst = out.data() + at;
    for (size_t pos = 0; pos < stream.size(); pos += 255) {
        const size_t n = std::min<size_t>(255, stream.size() - pos);
        *dst++ = std::uint8_t(n);
        std::memcpy(dst, stream.data() + pos, n);
        dst += n;
    }
    *dst = 0; // block terminator
}

} // namespace

int lzwMinCodeSize(int colourCount)
{
    int bits = 2;
    while ((1 << bits) < colourCount)
        ++bits;
    return bits;
}

void appendLzwImageData(std::vector<std::uint8_t>& out, const std::uint8_t* indices, size_t count,
                        int minCodeSize, LzwClearPolicy policy)
{
    out.push_back(std::uint8_t(minCodeSize));
    const std::uint32_t clearCode = 1u << minCodeSize;
    const std::uint32_t endCode = clearCode + 1;
    const std::uint32_t firstFree = clearCode + 2;

    CodeTable& table = t_table;
    table.prepare(minCodeSize);
    table.wipe();
    std::uint16_t* child = table.child.data();

    BitWriter bits(count / 2);
    int codeBits = minCodeSize + 1;
    std::uint32_t next = firstFree;
    bits.put(clearCode, codeBits);
    if (count == 0) {
        bits.put(endCode, codeBits);
        appendSubBlocks(out, bits.finish());
        return;
    }

    // Ratio bookkeeping for the deferred clear: bits and pixels since the
    // last clear, and the ratio at the previous check.
    std::uint64_t segmentStartBits = bits.bitsWritten();
    size_t segmentStartPixel = 0;
    size_t nextCheck = 0;
    double lastBitsPerPixel = 0.0;

    auto clearTable = [&](size_t pixel) {
        bits.put(clearCode, codeBits);
        table.wipe();
        next = firstFree;
        codeBits = minCodeSize + 1;
        segmentStartBits = bits.bitsWritten();
        segmentStartPixel = pixel;
        lastBitsPerPixel = 0.0;
    };

    std::uint32_t prefix = indices[0];
    for (size_t i = 1; i < count; ++i) {
        const std::uint32_t index = indices[i];
        const std::uint32_t slot = (prefix << minCodeSize) | index;
        const std::uint16_t code = child[slot];
        if (code != 0) {
            prefix = code;
            continue;
        }
        bits.put(prefix, codeBits);
        prefix = index;
        if (next < kCodeLimit) {
            child[slot] = std::uint16_t(next);
            table.used.push_back(slot);
            ++next;
            // The decoder adds its entries one code later, so the width grows
            // once the code just added no longer fits.
            if (next > (1u << codeBits) && codeBits < kMaxCodeBits)
                ++codeBits;
            if (next == kCodeLimit)
                nextCheck = i + kRatioCheckPixels;
        } else if (policy == LzwClearPolicy::WhenFull) {
            clearTable(i);
        } else if (i >= nextCheck) {
            const double bitsPerPixel =
                double(bits.bitsWritten() - segmentStartBits) / double(i - segmentStartPixel);
            if (lastBitsPerPixel > 0.0 && bitsPerPixel > lastBitsPerPixel)
                clearTable(i);
            else
                lastBitsPerPixel = bitsPerPixel;
            nextCheck = i + kRatioCheckPixels;
        }
    }
    bits.put(prefix, codeBits);
    bits.put(endCode, codeBits);
    appendSubBlocks(out, bits.finish());
}

} // namespace gif

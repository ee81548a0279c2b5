#include "platform/gif/lzw_encoder.h"

#include <algorithm>
#include <cstring>

namespace gif {
namespace {

constexpr int kMaxCodeBits = 12;
constexpr std::uint32_t kCodeLimit = 1u << kMaxCodeBits; // 4096 codes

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

private:
    std::vector<std::uint8_t> bytes_;
    std::uint64_t acc_ = 0;
    int count_ = 0;
};

// The code table as a direct array child[prefix << alphabetBits | symbol];
// 0 means "no entry" (no code below the first free code is ever a child).
// One per thread, reused between frames; only the entries set are wiped.
struct CodeTable {
    std::vector<std::uint16_t> child;
    std::vector<std::uint32_t> used;

    void prepare(int alphabetBits)
    {
        const size_t size = size_t(kCodeLimit) << alphabetBits;
        if (child.size() < size)
            child.assign(size, 0);
        used.reserve(kCodeLimit);
        wipe();
    }
    void wipe()
    {
        for (std::uint32_t slot : used)
            child[slot] = 0;
        used.clear();
    }
};

thread_local CodeTable t_table;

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

class Coder {
public:
    Coder(const std::uint8_t* primary, const std::int16_t* alternative, size_t count, int minCodeSize)
        : primary_(primary)
        , alternative_(alternative)
        , count_(count)
        , alphabetBits_(minCodeSize)
        , clearCode_(1u << minCodeSize)
        , firstFree_(clearCode_ + 2)
        , bits_(count / 2)
    {
        t_table.prepare(minCodeSize);
        child_ = t_table.child.data();
    }

    std::vector<std::uint8_t>& run()
    {
        clear();
        size_t pos = 0;
        std::int32_t previousCode = -1; // the string just emitted, -1 right after a clear
        int lastSymbol = -1;
        while (pos < count_) {
            if (previousCode >= 0 && next_ == kCodeLimit) {
                clear(); // table full
                previousCode = -1;
            }
            // The string starting here begins with the pixel's index or its
            // alternative: take whichever matches the longer string.
            const int a = primary_[pos];
            const int b = alternative_ ? alternative_[pos] : -1;
            Match best = tryStart(previousCode, a, pos);
            if (b >= 0 && b != a) {
                const Match other = tryStart(previousCode, b, pos);
                if (other.length > best.length || (other.length == best.length && b == lastSymbol))
                    best = other;
            }
            if (previousCode >= 0)
                add(std::uint32_t(previousCode), std::uint32_t(best.first));
            bits_.put(best.code, codeBits_);
            previousCode = std::int32_t(best.code);
            lastSymbol = best.last;
            pos += best.length;
        }
        bits_.put(clearCode_ + 1, codeBits_); // end of information
        return bits_.finish();
    }

private:
    struct Match {
        size_t length = 0;
        std::uint32_t code = 0;
        int first = 0;
        int last = 0;
    };

    void clear()
    {
        bits_.put(clearCode_, codeBits_);
        t_table.wipe();
        next_ = firstFree_;
        codeBits_ = alphabetBits_ + 1;
    }

    void add(std::uint32_t prefix, std::uint32_t symbol)
    {
        const std::uint32_t slot = prefix << alphabetBits_ | symbol;
        child_[slot] = std::uint16_t(next_);
        t_table.used.push_back(slot);
        ++next_;
        // The decoder adds its entries one code later, so the width grows
        // once the code just added no longer fits.
        if (next_ > (1u << codeBits_) && codeBits_ < kMaxCodeBits)
            ++codeBits_;
    }

    // The longest string from `pos` that starts with `first`, with the entry
    // (previous string + first) in the table as it will be once chosen.
    Match tryStart(std::int32_t previousCode, int first, size_t pos)
    {
        std::uint32_t tentative = 0;
        if (previousCode >= 0) {
            tentative = std::uint32_t(previousCode) << alphabetBits_ | std::uint32_t(first);
            child_[tentative] = std::uint16_t(next_);
        }
        Match match = walk(first, pos);
        if (previousCode >= 0)
            child_[tentative] = 0;
        return match;
    }

    Match walk(int first, size_t pos) const
    {
        std::uint32_t code = std::uint32_t(first);
        int last = first;
        size_t j = pos + 1;
        if (!alternative_) {
            for (; j < count_; ++j) {
                const std::uint16_t c = child_[code << alphabetBits_ | primary_[j]];
                if (c == 0)
                    break;
                code = c;
            }
            return {j - pos, code, first, primary_[j - 1]};
        }
        for (; j < count_; ++j) {
            const int p = primary_[j];
            const int q = alternative_[j];
            const std::uint16_t viaPrimary = child_[code << alphabetBits_ | std::uint32_t(p)];
            const std::uint16_t viaAlternative = q >= 0 ? child_[code << alphabetBits_ | std::uint32_t(q)] : 0;
            // Both continue the string: stay with the kind of symbol just used
            // (a run of transparency, or a run of colour).
            if (viaAlternative != 0 && (viaPrimary == 0 || q == last)) {
                code = viaAlternative;
                last = q;
            } else if (viaPrimary != 0) {
                code = viaPrimary;
                last = p;
            } else {
                break;
            }
        }
        return {j - pos, code, first, last};
    }

    const std::uint8_t* primary_;
    const std::int16_t* alternative_;
    const size_t count_;
    const int alphabetBits_;
    const std::uint32_t clearCode_;
    const std::uint32_t firstFree_;
    std::uint16_t* child_ = nullptr;
    BitWriter bits_;
    std::uint32_t next_ = 0;
    int codeBits_ = alphabetBits_ + 1; // the width the first clear code is written with
};

} // namespace

int lzwMinCodeSize(int colourCount)
{
    int bits = 2;
    while ((1 << bits) < colourCount)
        ++bits;
    return bits;
}

void appendLzwImageData(std::vector<std::uint8_t>& out, const std::uint8_t* indices, const std::int16_t* alternatives,
                        size_t count, int minCodeSize)
{
    out.push_back(std::uint8_t(minCodeSize));
    if (count == 0) {
        BitWriter bits(4);
        bits.put(1u << minCodeSize, minCodeSize + 1);
        bits.put((1u << minCodeSize) + 1, minCodeSize + 1);
        appendSubBlocks(out, bits.finish());
        return;
    }
    Coder coder(indices, alternatives, count, minCodeSize);
    appendSubBlocks(out, coder.run());
}

} // namespace gif

#include "gif/lzw_encoder.h"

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
// For images with approximate pixels, which may take any child, each code's
// children are also linked in a list (firstChild, nextSibling, symbolOf).
struct CodeTable {
    std::vector<std::uint16_t> child;
    std::vector<std::uint32_t> used;
    std::uint16_t firstChild[kCodeLimit];
    std::uint16_t nextSibling[kCodeLimit];
    std::uint16_t symbolOf[kCodeLimit];
    bool listed = false; // some list is not empty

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
        if (listed)
            std::fill(std::begin(firstChild), std::end(firstChild), std::uint16_t(0));
        listed = false;
    }
    void link(std::uint32_t prefix, std::uint32_t symbol, std::uint32_t code)
    {
        symbolOf[code] = std::uint16_t(symbol);
        nextSibling[code] = firstChild[prefix];
        firstChild[prefix] = std::uint16_t(code);
        listed = true;
    }
    void unlink(std::uint32_t prefix, std::uint32_t code) { firstChild[prefix] = nextSibling[code]; }
};

// Two per thread: the table in use and one for trying a fresh start.
thread_local CodeTable t_tables[2];

// Codes noted during a trial, replayed into the output if the trial wins.
class CodeLog {
public:
    void put(std::uint32_t code, int bits)
    {
        codes_.push_back(code | std::uint32_t(bits) << 16);
        bits_ += std::uint64_t(bits);
    }
    void replayInto(BitWriter& out) const
    {
        for (std::uint32_t entry : codes_)
            out.put(entry & 0xFFFF, int(entry >> 16));
    }
    std::uint64_t bits() const { return bits_; }
    void clear()
    {
        codes_.clear();
        bits_ = 0;
    }

private:
    std::vector<std::uint32_t> codes_;
    std::uint64_t bits_ = 0;
};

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

std::int32_t distance(std::uint32_t a, std::uint32_t b)
{
    const std::int32_t dr = std::int32_t(a >> 16 & 0xFF) - std::int32_t(b >> 16 & 0xFF);
    const std::int32_t dg = std::int32_t(a >> 8 & 0xFF) - std::int32_t(b >> 8 & 0xFF);
    const std::int32_t db = std::int32_t(a & 0xFF) - std::int32_t(b & 0xFF);
    return dr * dr + dg * dg + db * db;
}

// Pixels over which a full table and a fresh one are compared.
constexpr size_t kTrialPixels = 16384;

class Coder {
public:
    Coder(const std::uint8_t* primary, const std::int16_t* alternative, const ApproximatePixels* approximate,
          size_t count, int minCodeSize)
        : primary_(primary), alternative_(alternative), approximate_(approximate), count_(count),
          alphabetBits_(minCodeSize), clearCode_(1u << minCodeSize), firstFree_(clearCode_ + 2), bits_(count / 2)
    {
        t_tables[0].prepare(minCodeSize);
        t_tables[1].prepare(minCodeSize);
    }

    std::vector<std::uint8_t>& run()
    {
        State state;
        state.table = &t_tables[0];
        state.codeBits = alphabetBits_ + 1;
        clear(state, bits_);
        CodeLog keptLog;
        CodeLog freshLog;
        while (state.pos < count_) {
            if (state.previousCode < 0 || state.next < kCodeLimit) {
                step(state, bits_);
                continue;
            }
            // The table is full. Code the next stretch both with it as it is
            // and after a clear, and keep whichever came out smaller: a full
            // table serves well while the picture goes on alike, a fresh one
            // once it changes. (Coding on with a full table, the "deferred
            // clear", is part of the format.)
            const size_t end = std::min(count_, state.pos + kTrialPixels);
            State kept = state;
            keptLog.clear();
            while (kept.pos < end)
                step(kept, keptLog);
            State fresh = state;
            fresh.table = state.table == &t_tables[0] ? &t_tables[1] : &t_tables[0];
            freshLog.clear();
            clear(fresh, freshLog);
            while (fresh.pos < end)
                step(fresh, freshLog);
            const double keptRate = double(keptLog.bits()) / double(kept.pos - state.pos);
            const double freshRate = double(freshLog.bits()) / double(fresh.pos - state.pos);
            if (freshRate < keptRate) {
                freshLog.replayInto(bits_);
                state = fresh;
            } else {
                keptLog.replayInto(bits_);
                state = kept;
            }
        }
        bits_.put(clearCode_ + 1, state.codeBits); // end of information
        return bits_.finish();
    }

private:
    struct State {
        CodeTable* table = nullptr;
        std::uint32_t next = 0;
        int codeBits = 0;
        std::int32_t previousCode = -1; // the string just emitted, -1 right after a clear
        int lastSymbol = -1;
        size_t pos = 0;
    };

    struct Match {
        size_t length = 0;
        std::uint32_t code = 0;
        int first = 0;
        int last = 0;
    };

    template <typename Sink> void clear(State& s, Sink& out)
    {
        out.put(clearCode_, s.codeBits);
        s.table->wipe();
        s.next = firstFree_;
        s.codeBits = alphabetBits_ + 1;
        s.previousCode = -1;
    }

    // Codes the string starting at s.pos.
    template <typename Sink> void step(State& s, Sink& out)
    {
        // The string begins with the pixel's index or its alternative: take
        // whichever matches the longer string.
        const int a = primary_[s.pos];
        const int b = alternative_ ? alternative_[s.pos] : -1;
        Match best = tryStart(s, a);
        if (b >= 0 && b != a) {
            const Match other = tryStart(s, b);
            if (other.length > best.length || (other.length == best.length && b == s.lastSymbol))
                best = other;
        }
        if (s.previousCode >= 0 && s.next < kCodeLimit)
            add(s, std::uint32_t(s.previousCode), std::uint32_t(best.first));
        out.put(best.code, s.codeBits);
        s.previousCode = std::int32_t(best.code);
        s.lastSymbol = best.last;
        s.pos += best.length;
    }

    void add(State& s, std::uint32_t prefix, std::uint32_t symbol)
    {
        const std::uint32_t slot = prefix << alphabetBits_ | symbol;
        s.table->child[slot] = std::uint16_t(s.next);
        s.table->used.push_back(slot);
        if (approximate_)
            s.table->link(prefix, symbol, s.next);
        ++s.next;
        // The decoder adds its entries one code later, so the width grows
        // once the code just added no longer fits.
        if (s.next > (1u << s.codeBits) && s.codeBits < kMaxCodeBits)
            ++s.codeBits;
    }

    // The longest string from s.pos that starts with `first`, with the entry
    // (previous string + first) in the table as it will be once chosen.
    Match tryStart(const State& s, int first)
    {
        CodeTable& table = *s.table;
        std::uint16_t* child = table.child.data();
        const bool tentative = s.previousCode >= 0 && s.next < kCodeLimit;
        const std::uint32_t slot =
            tentative ? std::uint32_t(s.previousCode) << alphabetBits_ | std::uint32_t(first) : 0;
        if (tentative)
            child[slot] = std::uint16_t(s.next);
        Match match;
        if (approximate_) {
            if (tentative)
                table.link(std::uint32_t(s.previousCode), std::uint32_t(first), s.next);
            match = walkApproximate(table, first, s.pos);
            if (tentative)
                table.unlink(std::uint32_t(s.previousCode), s.next);
        } else {
            match = walk(child, first, s.pos);
        }
        if (tentative)
            child[slot] = 0;
        return match;
    }

    Match walk(const std::uint16_t* child, int first, size_t pos) const
    {
        std::uint32_t code = std::uint32_t(first);
        int last = first;
        size_t j = pos + 1;
        if (!alternative_) {
            for (; j < count_; ++j) {
                const std::uint16_t c = child[code << alphabetBits_ | primary_[j]];
                if (c == 0)
                    break;
                code = c;
            }
            return {j - pos, code, first, primary_[j - 1]};
        }
        for (; j < count_; ++j) {
            const int p = primary_[j];
            const int q = alternative_[j];
            const std::uint16_t viaPrimary = child[code << alphabetBits_ | std::uint32_t(p)];
            const std::uint16_t viaAlternative = q >= 0 ? child[code << alphabetBits_ | std::uint32_t(q)] : 0;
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

    // As walk(), but where neither index continues the string, an
    // approximate pixel goes on with the child nearest to its colour among
    // those within its limit.
    Match walkApproximate(const CodeTable& table, int first, size_t pos) const
    {
        const std::uint16_t* child = table.child.data();
        std::uint32_t code = std::uint32_t(first);
        int last = first;
        size_t j = pos + 1;
        for (; j < count_; ++j) {
            const int p = primary_[j];
            const int q = alternative_ ? alternative_[j] : -1;
            const std::uint16_t viaPrimary = child[code << alphabetBits_ | std::uint32_t(p)];
            const std::uint16_t viaAlternative = q >= 0 ? child[code << alphabetBits_ | std::uint32_t(q)] : 0;
            if (viaAlternative != 0 && (viaPrimary == 0 || q == last)) {
                code = viaAlternative;
                last = q;
            } else if (viaPrimary != 0) {
                code = viaPrimary;
                last = p;
            } else {
                const std::uint32_t other = nearestChild(table, code, j);
                if (other == 0)
                    break;
                code = other;
                last = table.symbolOf[other];
            }
        }
        return {j - pos, code, first, last};
    }

    // The child of `code` whose colour is nearest to pixel j's, within its
    // limit; 0 when there is none (or the pixel is not approximate).
    std::uint32_t nearestChild(const CodeTable& table, std::uint32_t code, size_t j) const
    {
        const std::int32_t limit = approximate_->limits[j];
        if (limit < 0)
            return 0;
        const std::uint32_t rgb = approximate_->colours[j];
        std::uint32_t best = 0;
        std::int32_t bestDistance = limit + 1;
        for (std::uint32_t c = table.firstChild[code]; c != 0; c = table.nextSibling[c]) {
            const int symbol = table.symbolOf[c];
            if (symbol == approximate_->transparentIndex)
                continue;
            const std::int32_t d = distance(approximate_->table[symbol], rgb);
            if (d < bestDistance) {
                bestDistance = d;
                best = c;
            }
        }
        return best;
    }

    const std::uint8_t* primary_;
    const std::int16_t* alternative_;
    const ApproximatePixels* approximate_;
    const size_t count_;
    const int alphabetBits_;
    const std::uint32_t clearCode_;
    const std::uint32_t firstFree_;
    BitWriter bits_;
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
                        size_t count, int minCodeSize, const ApproximatePixels* approximate)
{
    out.push_back(std::uint8_t(minCodeSize));
    if (count == 0) {
        BitWriter bits(4);
        bits.put(1u << minCodeSize, minCodeSize + 1);
        bits.put((1u << minCodeSize) + 1, minCodeSize + 1);
        appendSubBlocks(out, bits.finish());
        return;
    }
    Coder coder(indices, alternatives, approximate, count, minCodeSize);
    appendSubBlocks(out, coder.run());
}

} // namespace gif

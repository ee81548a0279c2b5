// ColourHistogram: the distinct colours of a set of pixels with their counts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gif {

class ColourHistogram {
public:
    struct Entry {
        std::uint32_t rgb = 0; // 0x00RRGGBB
        std::uint32_t count = 0;
    };

    ColourHistogram();

    // Counts `n` pixels of colour `rgb`; returns the colour's ordinal, in the
    // order colours were first seen.
    int add(std::uint32_t rgb, std::uint32_t n = 1);
    // Counts one more pixel of the colour with `ordinal`.
    void count(int ordinal) { ++entries_[size_t(ordinal)].count; }
    // The ordinal of `rgb`, or -1 when it was never added.
    int find(std::uint32_t rgb) const;
    // Asks the memory for where `rgb` would be looked up, ahead of an add()
    // or find() of it: on pictures of millions of colours (photos,
    // gradients) the table is far larger than the caches, and a walk over
    // the pixels otherwise waits for memory at every pixel.
    void prefetch(std::uint32_t rgb) const
    {
#if defined(__GNUC__) || defined(__clang__)
        __builtin_prefetch(&slots_[slotOf((rgb & 0x00FFFFFFu) | kUsed)]);
#else
        (void)rgb;
#endif
    }

    int size() const
    {
        return int(entries_.size());
    }
    const std::vector<Entry>& entries() const
    {
        return entries_;
    }

private:
    static constexpr std::uint32_t kUsed = 0xFF000000u;
    // Fibonacci hashing: the top bits of the product spread neighbouring
    // colours.
    std::uint32_t slotOf(std::uint32_t key) const
    {
        return std::uint32_t((std::uint64_t(key) * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    void grow();

    // Key (rgb | 0xFF000000, 0 = free) and ordinal side by side, so that a
    // look-up touches one place in memory.
    struct Slot {
        std::uint32_t key = 0;
        std::int32_t ordinal = 0;
    };
    std::vector<Slot> slots_;
    std::vector<Entry> entries_;
    std::uint32_t mask_ = 0;
    int shift_ = 0; // 64 - log2(slot count)
};

} // namespace gif

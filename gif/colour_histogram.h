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

    int size() const { return int(entries_.size()); }
    const std::vector<Entry>& entries() const { return entries_; }

private:
    void grow();

    std::vector<std::uint32_t> keys_; // rgb | 0xFF000000, 0 = free slot
    std::vector<std::int32_t> ordinals_;
    std::vector<Entry> entries_;
    std::uint32_t mask_ = 0;
};

} // namespace gif

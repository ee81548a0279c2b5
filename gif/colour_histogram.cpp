/*
 * Counts distinct colours in an open-addressing hash table whose slots hold ordinals into a dense
 * entry list. Adding and finding probe linearly from the same start until they meet the key or a
 * free slot. Growth rebuilds only the slots, so ordinals handed out earlier stay valid.
 */
#include "gif/colour_histogram.h"

#include <bit>

namespace gif {
namespace {

// Marks a slot as taken: black is 0x000000 and without these bits would look like a free slot.
constexpr std::uint32_t kUsed = 0xFF000000u;

// Fibonacci hashing: the top bits of the product spread neighbouring colours.
std::uint32_t slotOf(std::uint32_t key, std::uint32_t mask)
{
    // The mask is capacity - 1, so its set bits give log2 of the capacity: 1023 has 10, and the
    // shift by 54 leaves 10 bits.
    const int bits = std::popcount(mask);
    return std::uint32_t((std::uint64_t(key) * 0x9E3779B97F4A7C15ull) >> (64 - bits));
}

} // namespace

ColourHistogram::ColourHistogram() : keys_(1024, 0), ordinals_(1024, 0), mask_(1023) {}

int ColourHistogram::add(std::uint32_t rgb, std::uint32_t n)
{
    const std::uint32_t key = (rgb & 0x00FFFFFFu) | kUsed;
    std::uint32_t slot = slotOf(key, mask_);
    while (keys_[slot] != 0) {
        if (keys_[slot] == key) {
            const int ordinal = ordinals_[slot];
            entries_[size_t(ordinal)].count += n;
            return ordinal;
        }
        slot = (slot + 1) & mask_;
    }
    const int ordinal = int(entries_.size());
    keys_[slot] = key;
    ordinals_[slot] = ordinal;
    entries_.push_back({key & 0x00FFFFFFu, n});
    // Keeps the table at most half full, so every probe ends at a free slot; the 513th colour
    // turns 1024 slots into 4096.
    if (entries_.size() * 2 > keys_.size())
        grow();
    return ordinal;
}

int ColourHistogram::find(std::uint32_t rgb) const
{
    const std::uint32_t key = (rgb & 0x00FFFFFFu) | kUsed;
    std::uint32_t slot = slotOf(key, mask_);
    while (keys_[slot] != 0) {
        if (keys_[slot] == key)
            return ordinals_[slot];
        slot = (slot + 1) & mask_;
    }
    return -1;
}

void ColourHistogram::grow()
{
    const size_t capacity = keys_.size() * 4;
    keys_.assign(capacity, 0);
    ordinals_.assign(capacity, 0);
    mask_ = std::uint32_t(capacity - 1);
    for (size_t ordinal = 0; ordinal < entries_.size(); ++ordinal) {
        const std::uint32_t key = entries_[ordinal].rgb | kUsed;
        std::uint32_t slot = slotOf(key, mask_);
        while (keys_[slot] != 0)
            slot = (slot + 1) & mask_;
        keys_[slot] = key;
        ordinals_[slot] = std::int32_t(ordinal);
    }
}

} // namespace gif

/*
 * Counts colours in a dense list kept in first-seen order, found through an open-addressed table
 * whose slots hold indexes into that list. add() leaves the table at most half full and nothing is
 * removed, so each probe meets its key or a free slot and ends.
 */
#include "gif/colour_histogram.h"

namespace gif {

ColourHistogram::ColourHistogram() : slots_(1024), mask_(1023), shift_(64 - 10) {}

int ColourHistogram::add(std::uint32_t rgb, std::uint32_t n)
{
    // The top byte is overwritten, so alpha never separates colours, and black's key differs from
    // the 0 of a free slot.
    const std::uint32_t key = (rgb & 0x00FFFFFFu) | kUsed;
    std::uint32_t slot = slotOf(key);
    while (slots_[slot].key != 0) {
        if (slots_[slot].key == key) {
            const int ordinal = slots_[slot].ordinal;
            entries_[size_t(ordinal)].count += n;
            return ordinal;
        }
        slot = (slot + 1) & mask_;
    }
    const int ordinal = int(entries_.size());
    slots_[slot] = {key, ordinal};
    entries_.push_back({key & 0x00FFFFFFu, n});
    if (entries_.size() * 2 > slots_.size())
        grow();
    return ordinal;
}

int ColourHistogram::find(std::uint32_t rgb) const
{
    const std::uint32_t key = (rgb & 0x00FFFFFFu) | kUsed;
    std::uint32_t slot = slotOf(key);
    while (slots_[slot].key != 0) {
        if (slots_[slot].key == key)
            return slots_[slot].ordinal;
        slot = (slot + 1) & mask_;
    }
    return -1;
}

void ColourHistogram::grow()
{
    const size_t capacity = slots_.size() * 4;
    slots_.assign(capacity, Slot{});
    mask_ = std::uint32_t(capacity - 1);
    // Four times the slots need two more hash bits: from 1024 to 4096 the shift goes from 54 to
    // 52.
    shift_ -= 2;
    for (size_t ordinal = 0; ordinal < entries_.size(); ++ordinal) {
        const std::uint32_t key = entries_[ordinal].rgb | kUsed;
        std::uint32_t slot = slotOf(key);
        while (slots_[slot].key != 0)
            slot = (slot + 1) & mask_;
        slots_[slot] = {key, std::int32_t(ordinal)};
    }
}

} // namespace gif

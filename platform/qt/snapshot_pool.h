// Turns captured screen pixels into Pictures with one copy at most.
//
// Pictures are implicitly shared byte arrays. The pool keeps the ones it
// handed out and writes a new snapshot into one that nobody else holds any
// more, so a steady stream of snapshots reuses two or three buffers instead of
// allocating (and page-faulting) a whole frame each time. When the captured
// pixels equal the previous snapshot, that same Picture is handed out again:
// no copy at all, and a caller may tell "unchanged" from equal data pointers
// before comparing bytes.
#pragma once

#include "platform/picture.h"

#include <vector>

class SnapshotPool {
public:
    // `pixels`: `height` rows of `width` 32-bit words 0x??RRGGBB, `strideBytes`
    // apart. The result is our RGB32 Picture with every high byte 0xFF.
    Picture take(const quint32* pixels, qsizetype strideBytes, int width, int height);
    // The same for pixels the caller knows to differ from the last snapshot:
    // copied without comparing first.
    Picture takeChanged(const quint32* pixels, qsizetype strideBytes, int width, int height);
    // The last picture handed out (empty before the first).
    Picture last() const { return lastIndex_ >= 0 ? buffers_[size_t(lastIndex_)] : Picture(); }

    // Makes sure that two buffers of `width` x `height` nobody else holds are
    // there, every page touched, so a steady stream of snapshots of that
    // size allocates nothing from its first one on.
    void prepare(int width, int height);

    // Forgets every buffer (pictures already handed out stay valid).
    void clear();

private:
    // Writes the pixels from (column, row) on; what lies before equals the
    // last snapshot.
    Picture store(const quint32* pixels, qsizetype strideBytes, int width, int height, int sameRows,
                  qsizetype sameInRow);
    void fitSize(int width, int height);

    std::vector<Picture> buffers_;
    int lastIndex_ = -1;
    int width_ = 0;
    int height_ = 0;
};

namespace pixels {
// dst[i] = src[i] | 0xFF000000 for i < count.
void copyOpaque(quint32* dst, const quint32* src, qsizetype count);
// The first i < count with (src[i] | 0xFF000000) != opaque[i], or count.
qsizetype firstDifference(const quint32* src, const quint32* opaque, qsizetype count);
// Fills with opaque black.
void fillBlack(quint32* dst, qsizetype count);
} // namespace pixels

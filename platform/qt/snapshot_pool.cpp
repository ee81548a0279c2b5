/*
 * Copies 32-bit frames into a small pool of shared Picture buffers, forcing the alpha byte to
 * opaque. take compares a frame with the last snapshot and returns that same buffer when nothing
 * changed; otherwise it passes the first difference on to store, which takeChanged calls without
 * comparing. A buffer may be rewritten only while isDetached says that the pool alone holds it, so
 * pictures already handed out keep their content. lastIndex_ names the buffer with the newest
 * snapshot, or is -1, and has to follow every change to the buffer list.
 */
#include "platform/qt/snapshot_pool.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pixels {

constexpr quint32 kOpaque = 0xFF000000u;

void copyOpaque(quint32* dst, const quint32* src, qsizetype count)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i alpha = _mm_set1_epi32(int(kOpaque));
    // Takes 16 pixels a round with unaligned loads and stores; the scalar loop finishes the
    // remainder, or does everything where SSE2 is absent.
    for (; i + 16 <= count; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 4));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 8));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 12));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_or_si128(a, alpha));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 4), _mm_or_si128(b, alpha));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 8), _mm_or_si128(c, alpha));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 12), _mm_or_si128(d, alpha));
    }
#endif
    for (; i < count; ++i)
        dst[i] = src[i] | kOpaque;
}

// Ignores the alpha of `src`, but `opaque` must already have alpha 0xFF or its pixels count as
// different. Returns `count` when all are equal.
qsizetype firstDifference(const quint32* src, const quint32* opaque, qsizetype count)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i alpha = _mm_set1_epi32(int(kOpaque));
    for (; i + 16 <= count; i += 16) {
        const auto* s = reinterpret_cast<const __m128i*>(src + i);
        const auto* o = reinterpret_cast<const __m128i*>(opaque + i);
        const __m128i e0 = _mm_cmpeq_epi32(_mm_or_si128(_mm_loadu_si128(s), alpha), _mm_loadu_si128(o));
        const __m128i e1 = _mm_cmpeq_epi32(_mm_or_si128(_mm_loadu_si128(s + 1), alpha), _mm_loadu_si128(o + 1));
        const __m128i e2 = _mm_cmpeq_epi32(_mm_or_si128(_mm_loadu_si128(s + 2), alpha), _mm_loadu_si128(o + 2));
        const __m128i e3 = _mm_cmpeq_epi32(_mm_or_si128(_mm_loadu_si128(s + 3), alpha), _mm_loadu_si128(o + 3));
        const __m128i all = _mm_and_si128(_mm_and_si128(e0, e1), _mm_and_si128(e2, e3));
        // The mask has one bit per byte, so 0xFFFF means four equal pixels in all four vectors. A
        // first difference at pixel 21 passes block 0, breaks at i = 16 and is found by the scalar
        // loop.
        if (_mm_movemask_epi8(all) != 0xFFFF)
            break; // the scalar loop below finds the exact word
    }
#endif
    for (; i < count; ++i) {
        if ((src[i] | kOpaque) != opaque[i])
            return i;
    }
    return count;
}

void fillBlack(quint32* dst, qsizetype count)
{
    std::fill(dst, dst + count, kOpaque);
}

} // namespace pixels

namespace {

// Buffers kept beyond the ones in use; a steady stream needs two in all.
constexpr std::size_t kMaxBuffers = 3;

const quint32* pixelsOf(const Picture& bytes)
{
    return reinterpret_cast<const quint32*>(bytes.constData() + picture::kHeaderSize);
}

const quint32* row(const quint32* pixels, qsizetype strideBytes, int y)
{
    // The stride counts bytes, not pixels, hence the step through a char pointer.
    return reinterpret_cast<const quint32*>(reinterpret_cast<const char*>(pixels) + strideBytes * y);
}

} // namespace

void SnapshotPool::clear()
{
    buffers_.clear();
    lastIndex_ = -1;
    width_ = height_ = 0;
}

void SnapshotPool::prepare(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    fitSize(width, height);
    const auto unheld =
        std::count_if(buffers_.begin(), buffers_.end(), [](const Picture& b) { return b.isDetached(); });
    // Tops up to two unheld buffers within the limit of three: with two buffers, both held
    // elsewhere, only one is added.
    for (auto n = unheld; n < 2 && buffers_.size() < kMaxBuffers; ++n) {
        Picture buffer = picture::allocateRgb32(width, height);
        if (buffer.isEmpty())
            return;
        pixels::fillBlack(picture::pixels(buffer), qsizetype(width) * height);
        // lastIndex_ is left alone, so a black buffer is not mistaken for a snapshot.
        buffers_.push_back(std::move(buffer));
    }
}

void SnapshotPool::fitSize(int width, int height)
{
    if (width != width_ || height != height_) {
        // The buffers fit one frame size only; dropping them here does not affect pictures that
        // callers still hold.
        clear();
        width_ = width;
        height_ = height;
    }
}

Picture SnapshotPool::takeChanged(const quint32* pixels, qsizetype strideBytes, int width, int height)
{
    if (width <= 0 || height <= 0 || !pixels)
        return {};
    fitSize(width, height);
    // Starting at row 0, column 0 copies the whole frame, even one equal to the last.
    return store(pixels, strideBytes, width, height, 0, 0);
}

Picture SnapshotPool::take(const quint32* pixels, qsizetype strideBytes, int width, int height)
{
    if (width <= 0 || height <= 0 || !pixels)
        return {};
    fitSize(width, height);

    // Where the new pixels first differ from the last snapshot (rows x columns).
    int sameRows = 0;
    qsizetype sameInRow = 0;
    if (lastIndex_ >= 0) {
        const quint32* last = pixelsOf(buffers_[size_t(lastIndex_)]);
        for (; sameRows < height; ++sameRows) {
            // The snapshot's rows are packed at `width` pixels each, while the source rows are a
            // stride apart and may be padded.
            const qsizetype at =
                pixels::firstDifference(row(pixels, strideBytes, sameRows), last + qsizetype(sameRows) * width, width);
            if (at != width) {
                sameInRow = at;
                break;
            }
        }
        if (sameRows == height)
            return buffers_[size_t(lastIndex_)];
    }
    return store(pixels, strideBytes, width, height, sameRows, sameInRow);
}

Picture SnapshotPool::store(const quint32* pixels, qsizetype strideBytes, int width, int height, int sameRows,
                            qsizetype sameInRow)
{
    // A buffer nobody else holds; the last one first, since its equal prefix
    // need not be written again.
    int target = -1;
    if (lastIndex_ >= 0 && buffers_[size_t(lastIndex_)].isDetached()) {
        target = lastIndex_;
    } else {
        // Any other buffer holds some different content, so the prefix that equals the last
        // snapshot cannot be assumed there and the copy starts at the top.
        sameRows = 0;
        sameInRow = 0;
        for (size_t i = 0; i < buffers_.size(); ++i) {
            if (buffers_[i].isDetached()) {
                target = int(i);
                break;
            }
        }
    }
    if (target < 0) {
        if (buffers_.size() < kMaxBuffers) {
            buffers_.push_back(picture::allocateRgb32(width, height));
            target = int(buffers_.size()) - 1;
        } else {
            // All held elsewhere: let go of the oldest that is not the last.
            target = lastIndex_ == 0 ? 1 : 0;
            // Assigning gives up just the pool's reference, and holders keep the old pixels. The
            // last snapshot's slot is spared: slot 1 goes when it is 0, otherwise slot 0.
            buffers_[size_t(target)] = picture::allocateRgb32(width, height);
        }
    }

    quint32* out = picture::pixels(buffers_[size_t(target)]); // detached: no copy
    if (strideBytes == qsizetype(width) * 4) {
        // Without padding the rest is one run: at width 100, two equal rows and 30 equal pixels
        // start it at 230. Everything after that is copied, equal or not.
        const qsizetype from = qsizetype(sameRows) * width + sameInRow;
        pixels::copyOpaque(out + from, pixels + from, qsizetype(width) * height - from);
    } else {
        for (int y = sameRows; y < height; ++y) {
            // Only the first differing row has an equal beginning to skip; later rows are copied
            // whole.
            const qsizetype skip = y == sameRows ? sameInRow : 0;
            pixels::copyOpaque(out + qsizetype(y) * width + skip, row(pixels, strideBytes, y) + skip, width - skip);
        }
    }
    lastIndex_ = target;

    // Keep at most one spare buffer that nobody holds.
    bool spareKept = false;
    // Going backwards keeps the indexes still to be visited valid after an erase. Removing a
    // buffer in front of the last one shifts it down, so with lastIndex_ 2, erasing 0 makes it 1.
    for (size_t i = buffers_.size(); i-- > 0;) {
        if (int(i) == lastIndex_ || !buffers_[i].isDetached())
            continue;
        if (spareKept) {
            buffers_.erase(buffers_.begin() + qsizetype(i));
            if (lastIndex_ > int(i))
                --lastIndex_;
        } else {
            spareKept = true;
        }
    }
    // The returned picture shares the buffer, which makes it count as held until the caller lets
    // go; a store before then has to use another buffer.
    return buffers_[size_t(lastIndex_)];
}

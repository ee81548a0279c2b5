// Snapshots made from captured pixels: one copy at most, buffers reused only
// when nobody holds them, the same bytes for an unchanged screen.
#include "platform/qt/snapshot_pool.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Captured pixels as a server gives them: 0x00RRGGBB, rows `stride` words apart.
struct Capture {
    int width, height, stride;
    std::vector<quint32> words;
    // Only the pixels get values; the words past `w` in each row keep 0xDEADBEEF, so a copy that
    // ignores the stride carries them into the picture. The mask leaves the top byte 0, and the
    // value depends on y * w + x, so one seed gives the same pixels at any stride.
    Capture(int w, int h, int strideWords, quint32 seed)
        : width(w), height(h), stride(strideWords), words(size_t(strideWords) * h, 0xDEADBEEF)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                words[size_t(y) * strideWords + x] = (seed * 2654435761u + quint32(y * w + x) * 40503u) & 0x00FFFFFFu;
    }
    quint32& at(int x, int y) { return words[size_t(y) * stride + x]; }
    // The pool takes the row distance in bytes, four to a word: a stride of 40 words goes in as
    // 160.
    Picture take(SnapshotPool& pool) const { return pool.take(words.data(), qsizetype(stride) * 4, width, height); }
    // What the picture must hold.
    Picture expected() const
    {
        // Built without the pool: rows packed to `width` words, the top byte set to 0xFF.
        Picture bytes = picture::allocateRgb32(width, height);
        quint32* out = picture::pixels(bytes);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                out[y * width + x] = words[size_t(y) * stride + x] | 0xFF000000u;
        return bytes;
    }
};

TEST(SnapshotPool, PixelsBecomeOurOpaqueFormatForAnyStride)
{
    // 37 makes the rows contiguous, 40 leaves three padding words after each.
    for (int stride : {37, 40}) {
        SnapshotPool pool;
        Capture capture(37, 5, stride, 1);
        const Picture shot = capture.take(pool);
        EXPECT_TRUE(picture::isOurFormat(shot));
        EXPECT_EQ(shot, capture.expected()) << stride;
    }
    SnapshotPool pool;
    EXPECT_TRUE(pool.take(nullptr, 0, 3, 3).isEmpty());
}

TEST(SnapshotPool, UnchangedPixelsGiveTheSamePictureAndChangesANewOne)
{
    SnapshotPool pool;
    Capture capture(64, 16, 64, 2);
    const Picture first = capture.take(pool);
    const Picture again = capture.take(pool);
    // Comparing addresses, not bytes, shows that the same buffer came back and not an equal copy.
    EXPECT_EQ(again.constData(), first.constData());

    // A change anywhere, also in the very last pixel or only in the unused
    // byte (which is no change).
    capture.at(1, 0) |= 0xAB000000u;
    EXPECT_EQ(capture.take(pool).constData(), first.constData());
    // Word 15 * 64 + 63 = 1023, the last of 1024, changed by its lowest bit: a comparison that
    // stops early misses it.
    capture.at(63, 15) ^= 1;
    const Picture changed = capture.take(pool);
    EXPECT_NE(changed.constData(), first.constData());
    EXPECT_EQ(changed, capture.expected());
    EXPECT_NE(first, changed) << "the held picture kept its content";
}

TEST(SnapshotPool, HeldPicturesAreNeverOverwrittenAndFreeOnesAreReused)
{
    SnapshotPool pool;
    std::vector<Picture> held;
    std::vector<Picture> contents;
    // All six pictures stay held, so each needs a buffer of its own; one overwritten later would
    // differ from its copy in `contents`.
    for (quint32 seed = 10; seed < 16; ++seed) {
        Capture capture(33, 7, 33, seed);
        held.push_back(capture.take(pool));
        contents.push_back(capture.expected());
    }
    for (size_t i = 0; i < held.size(); ++i)
        EXPECT_EQ(held[i], contents[i]) << i;

    // As a recording does: keep the last one, drop the others; the buffers
    // come round again instead of new ones.
    SnapshotPool steady;
    Picture last = Capture(50, 20, 50, 1).take(steady);
    const char* a = last.constData();
    Picture next = Capture(50, 20, 50, 2).take(steady);
    const char* b = next.constData();
    // From here `last` holds b and nothing here holds a. Seed 3 must therefore land in a;
    // assigning it to `last` lets go of b for seed 4, and so on in turn.
    last = next;
    next = Picture();
    for (quint32 seed = 3; seed < 9; ++seed) {
        const Capture capture(50, 20, 50, seed);
        Picture shot = capture.take(steady);
        EXPECT_TRUE(shot.constData() == a || shot.constData() == b);
        EXPECT_EQ(shot, capture.expected());
        EXPECT_NE(shot.constData(), last.constData());
        last = shot;
    }
}

TEST(SnapshotPool, AnotherSizeStartsAfresh)
{
    SnapshotPool pool;
    const Picture small = Capture(4, 4, 4, 1).take(pool);
    const Capture big(8, 6, 8, 1);
    const Picture bigger = big.take(pool);
    EXPECT_EQ(bigger, big.expected());
    EXPECT_EQ(picture::width(small), 4);
}

TEST(Pixels, CopyAndCompareHandleEveryLengthAndPosition)
{
    // Nothing, one pixel, and lengths at and around multiples of 16, so that code working in
    // blocks meets full blocks as well as leftovers.
    for (qsizetype count : {0, 1, 15, 16, 17, 64, 67}) {
        // The extra word keeps the vectors from being empty at count 0, and in dst its 7 shows a
        // write past the end.
        std::vector<quint32> src(size_t(count) + 1), dst(size_t(count) + 1, 7);
        for (qsizetype i = 0; i < count; ++i)
            src[size_t(i)] = quint32(i * 0x010203);
        pixels::copyOpaque(dst.data(), src.data(), count);
        for (qsizetype i = 0; i < count; ++i)
            ASSERT_EQ(dst[size_t(i)], src[size_t(i)] | 0xFF000000u);
        EXPECT_EQ(dst[size_t(count)], 7u) << "nothing written beyond";
        // `count` means no difference. The top bytes do differ here, 0 in src and 0xFF in dst, so
        // the comparison has to ignore them.
        EXPECT_EQ(pixels::firstDifference(src.data(), dst.data(), count), count);
        for (qsizetype at = 0; at < count; ++at) {
            dst[size_t(at)] ^= 0x10;
            ASSERT_EQ(pixels::firstDifference(src.data(), dst.data(), count), at);
            // Undone so that the next position is again the only difference.
            dst[size_t(at)] ^= 0x10;
        }
    }
}

} // namespace

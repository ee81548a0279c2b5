// The store of encoded blocks counts the memory its blocks really hold, so
// its limit bounds the memory of a long recording.
#include "gif/encoded_store.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(EncodedStoreTest, CountsTheMemoryItsBlocksHoldAndSpillsPastTheLimit)
{
    QTemporaryDir dir;
    gif::EncodedStore store(4096, dir.path());
    store.clear(1);
    std::vector<gif::EncodedStore::Ref> refs;
    for (int i = 0; i < 8; ++i) {
        // A block as the coder leaves it: a few bytes in a large reservation.
        std::vector<std::uint8_t> block(1000, std::uint8_t(i));
        block.reserve(256 * 1024);
        refs.push_back(store.put(1, std::move(block)));
    }
    qint64 held = 0;
    for (const auto& ref : refs)
        if (ref.memory)
            held += ref.size;
    EXPECT_GT(held, 0);
    EXPECT_EQ(held, store.memoryBytes());
    EXPECT_LE(store.memoryBytes(), 4096);
    EXPECT_GT(store.fileBytes(), 0);

    for (int i = 0; i < 8; ++i) {
        std::vector<std::uint8_t> copy;
        ASSERT_TRUE(store.copyTo(refs[size_t(i)], [&](const char* data, qint64 size) {
            copy.insert(copy.end(), data, data + size);
            return true;
        }));
        EXPECT_EQ(copy, std::vector<std::uint8_t>(1000, std::uint8_t(i))) << i;
    }
}

// Blocks kept in memory share chunks; one handed out stays whole after the
// store moves on to the next recording, and blocks of every size (empty, or
// larger than a chunk) keep their bytes.
TEST(EncodedStoreTest, BlocksInMemoryKeepTheirBytesWhateverTheirSize)
{
    gif::EncodedStore store(qint64(1) << 40);
    store.clear(1);
    std::vector<std::vector<std::uint8_t>> blocks;
    for (const size_t size : {size_t(0), size_t(1), size_t(5000), size_t(70) << 20, size_t(3)}) {
        std::vector<std::uint8_t> block(size);
        for (size_t i = 0; i < size; ++i)
            block[i] = std::uint8_t(i * 7 + size);
        blocks.push_back(block);
    }
    std::vector<gif::EncodedStore::Ref> refs;
    for (auto block : blocks)
        refs.push_back(store.put(1, std::move(block)));
    store.clear(2);
    for (size_t b = 0; b < blocks.size(); ++b) {
        std::vector<std::uint8_t> copy;
        ASSERT_TRUE(store.copyTo(refs[b], [&](const char* data, qint64 size) {
            copy.insert(copy.end(), data, data + size);
            return true;
        }));
        EXPECT_TRUE(copy == blocks[b]) << "block " << b;
    }
}

} // namespace

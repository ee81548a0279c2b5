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
            held += qint64(ref.memory->capacity());
    EXPECT_LE(held, store.memoryBytes());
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

} // namespace

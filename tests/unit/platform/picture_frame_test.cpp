// The encoder's frame reader on our picture header, at aligned and unaligned
// addresses: sizes from any header are checked without overflow, and both
// placements of the same bytes give the same frame.
#include "platform/qt/picture_frame.h"

#include <QImage>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

QByteArray header(quint32 width, quint32 height, quint32 format)
{
    QByteArray bytes("TPIC");
    for (quint32 value : {width, height, format})
        for (int i = 0; i < 4; ++i)
            bytes.append(char((value >> (8 * i)) & 0xFF));
    return bytes;
}

// The bytes at an address one past a 4-byte boundary, not owned.
struct Unaligned {
    std::vector<char> storage;
    QByteArray bytes;
    explicit Unaligned(const QByteArray& from) : storage(size_t(from.size()) + 4)
    {
        char* at = storage.data() + (4 - reinterpret_cast<quintptr>(storage.data()) % 4) % 4 + 1;
        std::memcpy(at, from.constData(), size_t(from.size()));
        bytes = QByteArray::fromRawData(at, from.size());
    }
};

TEST(RawFrameTest, HeadersThatDoNotHoldTheirPixelsGiveNoFrameAlignedOrNot)
{
    const QByteArray cases[] = {
        header(0x7FFFFFFF, 0x7FFFFFFF, 1), // the size's product overflows 64 bits
        header(0xFFFFFFFF, 0xFFFFFFFF, 2),
        header(0x40000000, 1, 1),                          // a product that wraps to 0 in 32 bits
        header(65536, 1, 1) + QByteArray(65536 * 4, '\0'), // wider than a GIF can be
        header(0, 0, 1),
        header(2, 1, 3) + QByteArray(8, '\0'),  // a format that is not ours
        header(2, 2, 1) + QByteArray(12, '\0'), // short
        QByteArray("not a picture"),            // neither ours nor an image file
        QByteArray(),
    };
    for (const QByteArray& bytes : cases) {
        EXPECT_TRUE(rawFrameFromPicture(bytes).isNull()) << bytes.left(16).toHex().toStdString();
        const Unaligned unaligned(bytes);
        EXPECT_TRUE(rawFrameFromPicture(unaligned.bytes).isNull()) << bytes.left(16).toHex().toStdString();
    }
}

TEST(RawFrameTest, UnalignedPixelsAreCopiedWhole)
{
    QByteArray bytes = header(3, 2, 2);
    for (quint32 pixel : {0xFF010203u, 0x80040506u, 0xFF070809u, 0xFF0A0B0Cu, 0x000D0E0Fu, 0xFF101112u})
        bytes.append(reinterpret_cast<const char*>(&pixel), 4);
    const Unaligned unaligned(bytes);
    const gif::RawFrame frame = rawFrameFromPicture(unaligned.bytes);
    ASSERT_FALSE(frame.isNull());
    ASSERT_EQ(frame.width, 3);
    ASSERT_EQ(frame.height, 2);
    EXPECT_EQ(reinterpret_cast<quintptr>(frame.pixels) % 4, 0u);
    EXPECT_EQ(std::memcmp(frame.pixels, bytes.constData() + 16, 24), 0);
}

} // namespace

// Our picture format and the picture loader, from bytes as they come from
// snapshots, image files and junk.
#include "platform/picture.h"
#include "support/app_fixture.h"

#include <QBuffer>
#include <climits>
#include <QImageWriter>
#include <gif_lib.h>
#include <gtest/gtest.h>

namespace {

// EXPECT is used because ASSERT cannot stand in a function that returns a value. If writing fails,
// the caller gets whatever bytes there are.
QByteArray written(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image)) << format << ": " << writer.errorString().toStdString();
    return bytes;
}

// Low byte first whatever the machine's own order: 0x1234 becomes 34 12. Bits above the low 16 are
// dropped.
void putU16(QByteArray& out, int value)
{
    out.append(char(value & 0xFF)).append(char((value >> 8) & 0xFF));
}

// The low half goes first, so 0x00FFFFFF becomes FF FF FF 00.
void putU32(QByteArray& out, quint32 value)
{
    putU16(out, int(value & 0xFFFF));
    putU16(out, int(value >> 16));
}

// An 8 x 8 icon (type 1) or cursor (type 2) in the classic form: 1 bit per
// pixel and a transparency mask. Its left half is transparent, its right
// half opaque white.
QByteArray iconFile(int type)
{
    // The bitmap is built before the file around it because the directory entry has to state its
    // size: 40 bytes of header, 8 of palette and 32 for each of the two row sets, 112 in all.
    QByteArray dib;
    putU32(dib, 40); // BITMAPINFOHEADER
    putU32(dib, 8);
    putU32(dib, 16); // colour and mask rows
    putU16(dib, 1);
    putU16(dib, 1);
    // Six zero fields of 4 bytes bring the header from 16 bytes to the 40 it declares.
    for (int i = 0; i < 6; ++i)
        putU32(dib, 0);
    putU32(dib, 0x00000000); // palette: black, white
    putU32(dib, 0x00FFFFFF);
    // Eight 1-bit pixels fill one byte and rows are padded to four. The highest bit is the
    // leftmost pixel, so 0x0F picks palette entry 1, white, for columns 4 to 7.
    for (int row = 0; row < 8; ++row)
        dib.append(QByteArray("\x0F\x00\x00\x00", 4)); // colour: right half white
    for (int row = 0; row < 8; ++row)
        dib.append(QByteArray("\xF0\x00\x00\x00", 4)); // mask: left half transparent

    QByteArray file;
    putU16(file, 0);
    putU16(file, type);
    putU16(file, 1);
    // One byte each: width, height, number of palette colours and a reserved zero.
    file.append(char(8)).append(char(8)).append(char(2)).append(char(0));
    putU16(file, type == 2 ? 3 : 1); // hot spot x, or planes
    putU16(file, type == 2 ? 4 : 1); // hot spot y, or bits per pixel
    putU32(file, quint32(dib.size()));
    // Offset of the bitmap: 6 bytes of file header plus one directory entry of 16.
    putU32(file, 22);
    return file + dib;
}

// giflib's output callback. UserData is the pointer given to EGifOpen, here the byte array being
// filled; returning less than length would count as a write error.
int appendBytes(GifFileType* gif, const GifByteType* data, int length)
{
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

// A 4 x 1 GIF: red, transparent, green, transparent.
QByteArray gifFile()
{
    QByteArray bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, appendBytes, &error);
    GifColorType colours[4] = {{255, 0, 0}, {0, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    // Selects GIF89a, the version that has the graphics control extension used for transparency.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, 4, 1, 2, 0, map);
    // The extension applies to the image that follows, so it has to be written before the image
    // descriptor.
    const GifByteType control[4] = {0x01, 0, 0, 1}; // transparent index 1
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control);
    EGifPutImageDesc(gif, 0, 0, 4, 1, false, nullptr);
    GifPixelType line[4] = {0, 1, 2, 1};
    EGifPutLine(gif, line, 4);
    // Closing writes the end of the file, so bytes is complete only after this call. giflib keeps
    // its own copy of the colour map, so ours is freed separately.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return bytes;
}

class Pictures : public ::testing::Test {
protected:
    QApplication& app = testApplication();
};

TEST_F(Pictures, EqualPixelsGiveEqualBytesWhateverTheUnusedByte)
{
    QImage a(3, 2, QImage::Format_RGB32);
    QImage b(3, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            // Same colours, different garbage in the high byte.
            reinterpret_cast<quint32*>(a.scanLine(y))[x] = 0x00102030u + quint32(x);
            reinterpret_cast<quint32*>(b.scanLine(y))[x] = 0x7F102030u + quint32(x);
        }
    }
    // RGB32 leaves the high byte undefined, so encode has to set it to one value. Otherwise
    // equal-looking snapshots would compare as different.
    const Picture pa = picture::encode(a);
    EXPECT_EQ(pa, picture::encode(b));
    EXPECT_EQ(pa.size(), picture::kHeaderSize + 3 * 2 * 4);
    EXPECT_TRUE(pa.startsWith("TPIC"));
    // Pixel (2, 1) was written as 0x00102030 + 2 and reads back opaque.
    EXPECT_EQ(picture::view(pa).pixel(2, 1), 0xFF102032u);
    // Another format of the same pixels: the same bytes too.
    EXPECT_EQ(picture::encode(a.convertToFormat(QImage::Format_RGB888)), pa);

    QImage c = a.copy();
    c.setPixel(1, 1, qRgb(1, 1, 1));
    EXPECT_NE(picture::encode(c), pa);
}

TEST_F(Pictures, TransparencyIsKeptAndViewsShareTheBytes)
{
    QImage image(2, 1, QImage::Format_ARGB32);
    // Red under zero alpha: the colour has to survive as well, which it would not if the pixels
    // were stored premultiplied.
    image.setPixel(0, 0, qRgba(255, 0, 0, 0));
    image.setPixel(1, 0, qRgba(0, 0, 255, 128));
    Picture bytes = picture::encode(image);
    QImage view = picture::view(bytes);
    EXPECT_EQ(view.format(), QImage::Format_ARGB32);
    EXPECT_EQ(view.pixel(1, 0), qRgba(0, 0, 255, 128));
    // Equal addresses prove that the view points into the picture's own bytes, just past the
    // header, and copies nothing.
    EXPECT_EQ(view.constBits(), reinterpret_cast<const uchar*>(bytes.constData() + picture::kHeaderSize));
    bytes = Picture(); // the view keeps its pixels alive
    EXPECT_EQ(view.pixel(0, 0), qRgba(255, 0, 0, 0));
}

TEST_F(Pictures, HeaderChecksRejectInconsistentBytes)
{
    const Picture good = picture::encode(QImage(4, 3, QImage::Format_RGB32));
    EXPECT_TRUE(picture::isOurFormat(good));
    EXPECT_EQ(picture::width(good), 4);
    EXPECT_EQ(picture::height(good), 3);

    // The length must match the header exactly: a 4 x 3 picture has 48 bytes of pixels, and one
    // byte less or more is refused.
    Picture shorter = good.left(good.size() - 1);
    Picture longer = good + "x";
    Picture badFormat = good;
    // Byte 12 is the low byte of the format field, after the magic, width and height of four bytes
    // each.
    badFormat[12] = 7;
    Picture huge = good;
    // Byte 7 is the top byte of the width, which turns 4 into 0x40000004.
    huge[7] = 0x40; // width beyond the limit
    Picture badMagic = good;
    badMagic[0] = 'X';
    for (const Picture& bytes : {shorter, longer, badFormat, huge, badMagic, Picture("TPIC")}) {
        EXPECT_FALSE(picture::isOurFormat(bytes));
        EXPECT_EQ(picture::width(bytes), 0);
        EXPECT_TRUE(picture::view(bytes).isNull());
    }

    Picture allocated = picture::allocateRgb32(5, 2);
    EXPECT_TRUE(picture::isOurFormat(allocated));
    EXPECT_TRUE(picture::allocateRgb32(-1, 2).isEmpty());
    // Sizes our header cannot describe, up to a byte count beyond 64 bits.
    EXPECT_TRUE(picture::allocateRgb32(picture::kMaxSide + 1, 1).isEmpty());
    EXPECT_TRUE(picture::allocateRgb32(INT_MAX, INT_MAX).isEmpty());
    // Zero by zero is a valid picture that is only a header, unlike the empty bytes returned for a
    // refused size.
    EXPECT_TRUE(picture::isOurFormat(picture::allocateRgb32(0, 0)));

    // An image taller than our header can say encodes to nothing rather
    // than to a picture that reads back as none.
    EXPECT_TRUE(picture::encode(QImage(3, picture::kMaxSide + 1, QImage::Format_RGB32)).isEmpty());
    EXPECT_TRUE(picture::isOurFormat(picture::encode(QImage(3, picture::kMaxSide, QImage::Format_RGB32))));
}

TEST_F(Pictures, LoaderDecodesEveryFormatKeepingTransparency)
{
    QImage opaque(6, 4, QImage::Format_RGB32);
    opaque.fill(qRgb(200, 40, 10));
    QImage translucent(6, 4, QImage::Format_ARGB32);
    translucent.fill(qRgba(0, 0, 0, 0));
    translucent.setPixel(5, 3, qRgba(10, 200, 30, 255));

    struct Case {
        const char* name;
        QByteArray bytes;
        QPoint probe;
        QRgb expected;
        // Largest difference allowed per colour channel. JPEG is lossy and gets 12; the other rows
        // must match exactly.
        int tolerance;
    };
    // Formats with transparency are probed at a transparent and an opaque pixel, so a loader that
    // drops alpha and one that clears everything both fail. In the icon rows columns 0 to 3 are
    // transparent and 4 to 7 white, whatever the row.
    const std::vector<Case> cases{
        {"ours", picture::encode(opaque), {2, 2}, qRgb(200, 40, 10), 0},
        {"png", written(translucent, "png"), {5, 3}, qRgba(10, 200, 30, 255), 0},
        {"png transparent", written(translucent, "png"), {0, 0}, qRgba(0, 0, 0, 0), 0},
        {"bmp", written(opaque, "bmp"), {1, 1}, qRgb(200, 40, 10), 0},
        {"jpeg", written(opaque, "jpeg"), {3, 2}, qRgb(200, 40, 10), 12},
        {"ico 32-bit", written(translucent, "ico"), {0, 0}, qRgba(0, 0, 0, 0), 0},
        {"ico 32-bit opaque", written(translucent, "ico"), {5, 3}, qRgba(10, 200, 30, 255), 0},
        {"ico mask", iconFile(1), {0, 0}, qRgba(0, 0, 0, 0), 0},
        {"ico mask opaque", iconFile(1), {7, 5}, qRgba(255, 255, 255, 255), 0},
        {"cur mask", iconFile(2), {1, 6}, qRgba(0, 0, 0, 0), 0},
        {"cur mask opaque", iconFile(2), {6, 0}, qRgba(255, 255, 255, 255), 0},
        {"gif", gifFile(), {2, 0}, qRgb(0, 255, 0), 0},
        {"gif transparent", gifFile(), {1, 0}, qRgba(0, 0, 0, 0), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PictureHandle handle = loadPicture(c.bytes);
        ASSERT_FALSE(handle.isNull());
        const QRgb got = handle.image().pixel(c.probe);
        // Only alpha is compared for a transparent pixel, since formats differ in the colour they
        // leave beneath it.
        if (qAlpha(c.expected) == 0) {
            EXPECT_EQ(qAlpha(got), 0);
        } else {
            EXPECT_EQ(qAlpha(got), qAlpha(c.expected));
            EXPECT_NEAR(qRed(got), qRed(c.expected), c.tolerance);
            EXPECT_NEAR(qGreen(got), qGreen(c.expected), c.tolerance);
            EXPECT_NEAR(qBlue(got), qBlue(c.expected), c.tolerance);
        }
        unloadPicture(handle);
        EXPECT_TRUE(handle.isNull());
    }
}

TEST_F(Pictures, BytesThatDoNotDecodeGiveANullHandle)
{
    const QByteArray png = written(QImage(4, 4, QImage::Format_RGB32), "png");
    QByteArray junk(300, '\0');
    // Repeatable junk: every run gives the same bytes, beginning 00 EF.
    for (int i = 0; i < junk.size(); ++i)
        junk[i] = char((i * 7919) & 0xFF);
    // Mostly true beginnings cut short. Eight bytes of a PNG are just its signature, and twenty
    // end inside the first chunk. The explicit length on the "TPIC" bytes keeps their trailing
    // zeros.
    const std::vector<QByteArray> inputs{
        QByteArray(),         junk,
        png.left(8),          png.left(20),
        QByteArray("GIF89a"), QByteArray("TPIC\x01\x00\x00\x00", 8),
        QByteArray("BM"),     QByteArray(1, '\0'),
    };
    for (const QByteArray& bytes : inputs)
        EXPECT_TRUE(loadPicture(bytes).isNull()) << bytes.toHex().left(40).toStdString();
}

} // namespace

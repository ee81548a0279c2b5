/*
 * Decodes GIF bytes with giflib and replays the images on one ARGB canvas. decodeGifFile() reads a
 * file and passes its bytes to decodeGifBytes(), where giflib pulls them through a callback and
 * loads everything before any frame is built. Each image is then painted, the canvas copied into
 * its frame, and the disposal applied, in that order, since disposal affects only what the next
 * image is painted on. The two comparison functions measure how far such pictures are from others.
 */
#include "gif_decode.h"

#include <QFile>

#include <gif_lib.h>

#include <cmath>
#include <cstring>

namespace testgif {
namespace {

// Borrows the byte array, which must outlive the giflib handle.
struct Reader {
    const QByteArray* bytes;
    qsizetype pos = 0;
};

int readFromBytes(GifFileType* gif, GifByteType* out, int n)
{
    auto* reader = static_cast<Reader*>(gif->UserData);
    // Clamped to what is left: with 10 bytes, pos 8 and n 5, two are copied. giflib takes a short
    // count as a read error, so a truncated file is rejected.
    const qsizetype count = std::min<qsizetype>(n, reader->bytes->size() - reader->pos);
    std::memcpy(out, reader->bytes->constData() + reader->pos, size_t(count));
    reader->pos += count;
    return int(count);
}

// Adds to what `out` already holds, as it runs once for the file's trailing blocks and once for
// each image.
void readExtensions(const ExtensionBlock* blocks, int count, DecodedGif& out)
{
    for (int i = 0; i < count; ++i) {
        const ExtensionBlock& block = blocks[i];
        if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11
            && std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0) {
            out.hasLoopExtension = true;
            // The sub-block holds an id of 1, then the count, low byte first: 1, 0x2C, 0x01 gives
            // 44 + 256 = 300. Without a valid sub-block loopCount stays -1.
            if (i + 1 < count && blocks[i + 1].Function == CONTINUE_EXT_FUNC_CODE && blocks[i + 1].ByteCount >= 3
                && blocks[i + 1].Bytes[0] == 1)
                out.loopCount = blocks[i + 1].Bytes[1] | blocks[i + 1].Bytes[2] << 8;
        } else if (block.Function == COMMENT_EXT_FUNC_CODE) {
            QByteArray text(reinterpret_cast<const char*>(block.Bytes), block.ByteCount);
            // Long comments arrive in several sub-blocks. Moving i along with j keeps the outer
            // loop from visiting them again: with the comment at 2 and continuations at 3 and 4,
            // it goes on at 5.
            for (int j = i + 1; j < count && blocks[j].Function == CONTINUE_EXT_FUNC_CODE; ++j, ++i)
                text.append(reinterpret_cast<const char*>(blocks[j].Bytes), blocks[j].ByteCount);
            out.comments.push_back(text);
        }
    }
}

QRgb colourAt(const ColorMapObject* map, int index)
{
    // An index outside the table, or no table at all, gives a transparent pixel instead of a read
    // out of bounds.
    if (!map || index >= map->ColorCount)
        return qRgba(0, 0, 0, 0);
    const GifColorType& c = map->Colors[index];
    return qRgb(c.Red, c.Green, c.Blue);
}

} // namespace

std::optional<DecodedGif> decodeGifBytes(const QByteArray& bytes, QString* error)
{
    Reader reader{&bytes};
    int code = 0;
    GifFileType* gif = DGifOpen(&reader, readFromBytes, &code);
    if (!gif) {
        if (error)
            *error = QString::fromUtf8(GifErrorString(code));
        return std::nullopt;
    }
    const bool slurped = DGifSlurp(gif) == GIF_OK;
    // giflib calls a file without images an error; the format allows it.
    if (!slurped && !(gif->Error == D_GIF_ERR_NO_IMAG_DSCR && gif->ImageCount == 0)) {
        // The message is fetched before closing, which frees gif.
        if (error)
            *error = QString::fromUtf8(GifErrorString(gif->Error));
        DGifCloseFile(gif, &code);
        return std::nullopt;
    }

    DecodedGif out;
    out.signature = bytes.left(6);
    out.width = gif->SWidth;
    out.height = gif->SHeight;
    out.globalColourTable = gif->SColorMap != nullptr;
    // After the slurp these are the blocks that follow the last image, so their comments come
    // first in the list.
    readExtensions(gif->ExtensionBlocks, gif->ExtensionBlockCount, out);

    // A zero-sized QImage would be null, so the canvas is at least 1 x 1; out.width and out.height
    // keep the file's values.
    QImage screen(std::max(1, out.width), std::max(1, out.height), QImage::Format_ARGB32);
    screen.fill(Qt::transparent);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        readExtensions(image.ExtensionBlocks, image.ExtensionBlockCount, out);
        DecodedFrame frame;
        GraphicsControlBlock control;
        // Without a graphic control block the defaults stay: no delay, no disposal, no transparent
        // index.
        if (DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK) {
            frame.hasGraphicControl = true;
            frame.delayCs = control.DelayTime;
            frame.disposal = control.DisposalMode;
            frame.transparentIndex = control.TransparentColor;
        }
        const GifImageDesc& desc = image.ImageDesc;
        frame.rect = QRect(desc.Left, desc.Top, desc.Width, desc.Height);
        frame.localColourTable = desc.ColorMap != nullptr;
        frame.localColours = desc.ColorMap ? desc.ColorMap->ColorCount : 0;
        const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;

        // Kept for DISPOSE_PREVIOUS. The pixels are shared until the first scanLine() below
        // detaches the canvas.
        const QImage before = screen;
        for (int y = 0; y < desc.Height; ++y) {
            const int sy = desc.Top + y;
            if (sy < 0 || sy >= screen.height())
                continue;
            auto* row = reinterpret_cast<QRgb*>(screen.scanLine(sy));
            for (int x = 0; x < desc.Width; ++x) {
                const int sx = desc.Left + x;
                const int index = image.RasterBits[size_t(y) * size_t(desc.Width) + size_t(x)];
                // Parts outside the screen are clipped, and a transparent pixel lets the older one
                // show through. An index of -1 matches no raster byte.
                if (sx < 0 || sx >= screen.width() || index == frame.transparentIndex)
                    continue;
                row[sx] = colourAt(map, index);
            }
        }
        frame.screen = screen.copy();
        out.frames.push_back(std::move(frame));

        // Disposal before the next frame.
        const DecodedFrame& shown = out.frames.back();
        // Clears the image's area to transparent, not to the file's background colour. It is
        // clipped too: Left 90 and Width 20 on a 100-pixel screen clear columns 90 to 99.
        if (shown.disposal == DISPOSE_BACKGROUND) {
            for (int y = std::max(0, desc.Top); y < std::min(screen.height(), desc.Top + desc.Height); ++y)
                for (int x = std::max(0, desc.Left); x < std::min(screen.width(), desc.Left + desc.Width); ++x)
                    screen.setPixel(x, y, qRgba(0, 0, 0, 0));
        } else if (shown.disposal == DISPOSE_PREVIOUS) {
            screen = before;
        }
    }
    DGifCloseFile(gif, &code);
    return out;
}

std::optional<DecodedGif> decodeGifFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    return decodeGifBytes(file.readAll(), error);
}

double psnrRgb(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 0.0;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    double sum = 0.0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const int dr = qRed(p[col]) - qRed(q[col]);
            const int dg = qGreen(p[col]) - qGreen(q[col]);
            const int db = qBlue(p[col]) - qBlue(q[col]);
            sum += dr * dr + dg * dg + db * db;
        }
    }
    // Equal pictures would otherwise divide by zero below.
    if (sum == 0.0)
        return 99.0;
    // Starting with 3.0 keeps the product in double, out of int overflow. If every channel is off
    // by 1, mse is 1 and the result about 48.1 dB. The cap means 99 does not prove equality: one
    // channel off by 1 in a 300 x 200 picture also reaches it; differingPixels() tells them apart.
    const double mse = sum / (3.0 * x.width() * x.height());
    return std::min(99.0, 10.0 * std::log10(255.0 * 255.0 / mse));
}

qint64 differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    // In this format alpha is compared too, and transparent pixels with different hidden colours
    // count as different.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    qint64 count = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            count += p[col] != q[col];
    }
    return count;
}

} // namespace testgif

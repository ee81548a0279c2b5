/*
 * Encodes a short animation in memory: giflib's output goes through a write callback that appends
 * to the QByteArray passed as user data, so no file is involved. The stream is built in the order
 * GIF demands: screen and palette, loop block, then for each frame a control block, an image
 * descriptor and its rows. The palette map must outlive the writing and is freed by hand at the
 * end.
 */
#include "animated_gif.h"

#include <gif_lib.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kSide = 8;

int appendTo(GifFileType* file, const GifByteType* data, int length)
{
    static_cast<QByteArray*>(file->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

} // namespace

QByteArray animatedGif(int frames)
{
    QByteArray out;
    int error = 0;
    GifFileType* file = EGifOpen(&out, appendTo, &error);
    if (!file)
        return {};
    EGifSetGifVersion(file, true);
    GifColorType colours[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    EGifPutScreenDesc(file, kSide, kSide, 2, 0, map);

    // Sub-block id 1, then a 16-bit loop count of 0, which players take as repeating forever.
    GifByteType loop[] = {1, 0, 0};
    EGifPutExtensionLeader(file, APPLICATION_EXT_FUNC_CODE);
    EGifPutExtensionBlock(file, 11, "NETSCAPE2.0");
    EGifPutExtensionBlock(file, 3, loop);
    EGifPutExtensionTrailer(file);

    std::vector<GifPixelType> row(kSide);
    for (int f = 0; f < frames; ++f) {
        GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 10, NO_TRANSPARENT_COLOR};
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, 4, extension);
        EGifPutImageDesc(file, 0, 0, kSide, kSide, false, nullptr);
        // The palette index cycles through 0 to 3, so frame 4 is black again like frame 0.
        std::fill(row.begin(), row.end(), GifPixelType(f % 4));
        for (int y = 0; y < kSide; ++y)
            EGifPutLine(file, row.data(), kSide);
    }
    EGifCloseFile(file, &error);
    GifFreeMapObject(map);
    return out;
}

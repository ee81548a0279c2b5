// Picture bytes from anywhere (a watermark file, a snapshot) through the
// picture loader, our header's readers and the encoder's frame reader, at an
// aligned and at an unaligned address.
#include "fuzz_support.h"
#include "platform/qt/picture_frame.h"
#include "platform/picture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr qint64 kMaxEncodedPixels = 1 << 20;

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

void readPicture(const QByteArray& bytes)
{
    const bool ours = picture::isOurFormat(bytes);
    const int w = picture::width(bytes);
    const int h = picture::height(bytes);
    check(ours || (w == 0 && h == 0), "a size read from bytes that are not our format");
    const QImage view = picture::view(bytes);
    check(view.isNull() || (view.width() == w && view.height() == h), "a view of another size than its header");

    PictureHandle handle = loadPicture(bytes);
    if (!handle.isNull()) {
        const QImage& image = handle.image();
        check(image.width() > 0 && image.height() > 0, "a loaded picture without pixels");
    }
    // A few bytes may declare a picture of many megapixels; encoding those
    // again would only slow the run down.
    if (!handle.isNull() && qint64(handle.image().width()) * handle.image().height() <= kMaxEncodedPixels) {
        const QImage& image = handle.image();
        const Picture again = picture::encode(image);
        const bool fits = image.width() <= picture::kMaxSide && image.height() <= picture::kMaxSide;
        check(fits ? picture::isOurFormat(again) && picture::width(again) == image.width()
                         && picture::height(again) == image.height()
                   : again.isEmpty(),
              "a loaded picture does not encode to its own size, or to nothing when our header cannot hold it");
    }
    unloadPicture(handle);

    const gif::RawFrame frame = rawFrameFromPicture(bytes);
    if (!frame.isNull()) {
        check(frame.width > 0 && frame.height > 0, "a frame without pixels");
        // Every pixel is readable: ASan reports a frame that claims more.
        std::uint32_t sum = 0;
        for (int y = 0; y < frame.height; ++y)
            sum += frame.row(y)[frame.width - 1] + frame.row(y)[0];
        (void)sum;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::ensureApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    readPicture(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    // The same bytes one byte past an aligned address, not owned.
    std::vector<char> shifted(size + 1);
    std::memcpy(shifted.data() + 1, data, size);
    readPicture(QByteArray::fromRawData(shifted.data() + 1, qsizetype(size)));
    return 0;
}

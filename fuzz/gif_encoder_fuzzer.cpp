// The GIF encoder fed what a recording may give it: frames of the animation's
// size and of other sizes, empty and foreign pictures, unaligned bytes, any
// delays, resets and saves in between. Every save must succeed and decode,
// show the last frame added exactly (the frames use few colours) and write
// no delay a viewer would speed up.
#include "fuzz_support.h"
#include "platform/gif_encoder.h"
#include "gif/frame_timeline.h"
#include "platform/picture.h"
#include "support/gif_decode.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace {

constexpr std::array<QRgb, 6> kColours = {0xFF000000, 0xFFFFFFFF, 0xFFE03010, 0xFF10A040, 0xFF2040F0, 0xFF808080};

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

// A screen-like image: a background and a few rectangles of few colours.
QImage screenImage(FuzzedDataProvider& in, int w, int h, bool alpha)
{
    QImage image(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(kColours[in.ConsumeIntegralInRange<size_t>(0, kColours.size() - 1)]);
    const int rects = in.ConsumeIntegralInRange(0, 3);
    QPainter painter(&image);
    for (int i = 0; i < rects; ++i) {
        const int x = in.ConsumeIntegralInRange(0, w - 1);
        const int y = in.ConsumeIntegralInRange(0, h - 1);
        const QRect rect(x, y, in.ConsumeIntegralInRange(1, w - x), in.ConsumeIntegralInRange(1, h - y));
        painter.fillRect(rect, QColor::fromRgb(kColours[in.ConsumeIntegralInRange<size_t>(0, kColours.size() - 1)]));
    }
    return image;
}

// Our picture bytes, in a buffer that starts one byte past an aligned address.
struct Unaligned {
    std::vector<char> storage;
    Picture bytes;
    explicit Unaligned(const Picture& picture) : storage(size_t(picture.size()) + 1)
    {
        std::memcpy(storage.data() + 1, picture.constData(), size_t(picture.size()));
        bytes = QByteArray::fromRawData(storage.data() + 1, picture.size());
    }
};

bool sameOpaqueRgb(const QImage& shown, const QImage& added)
{
    if (shown.size() != added.size())
        return false;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb s = shown.pixel(x, y);
            if (qAlpha(s) != 255 || (s & 0xFFFFFF) != (added.pixel(x, y) & 0xFFFFFF))
                return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::ensureApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    GifEncoderOptions options;
    options.threads = in.ConsumeIntegralInRange(1, 3);
    // Small limits make addFrame wait for the workers and spill encoded
    // frames to the temporary file.
    options.rawQueueBytes = in.ConsumeBool() ? 1 : options.rawQueueBytes;
    options.encodedMemoryBytes = in.ConsumeBool() ? in.ConsumeIntegralInRange(0, 4096) : options.encodedMemoryBytes;
    const std::unique_ptr<GifEncoder> encoder = makeGifEncoder(options);

    GifInfo info;
    bool begun = false;
    std::optional<QImage> last; // the last frame accepted since begin()
    const QString path = fuzzsupport::scratchFolder() + QStringLiteral("/out.gif");

    const auto save = [&] {
        check(encoder->writeFile(path), "a save failed");
        QString error;
        const auto gif = testgif::decodeGifFile(path, &error);
        if (!gif)
            std::fprintf(stderr, "%s\n", qUtf8Printable(error));
        check(gif.has_value(), "a saved file does not decode");
        check(gif->frames.empty() == !last.has_value(), "a saved file without the frames added, or with others");
        for (const auto& frame : gif->frames)
            check(frame.delayCs >= gif::kMinDelayCs, "a frame written with a delay viewers speed up");
        if (last)
            check(sameOpaqueRgb(gif->frames.back().screen, *last), "the last frame is not shown as added");
    };

    for (int step = 0; step < 24 && in.remaining_bytes() > 0; ++step) {
        const FrameInfo frameInfo{in.ConsumeIntegral<std::uint16_t>()};
        switch (in.ConsumeIntegralInRange(0, 7)) {
        case 0: { // a new animation
            // Now and then a screen large enough for changes far apart to be
            // written as several blocks.
            const bool large = in.ConsumeIntegralInRange(0, 7) == 0;
            info.width = std::uint16_t(large ? in.ConsumeIntegralInRange(190, 260) : in.ConsumeIntegralInRange(1, 40));
            info.height = std::uint16_t(large ? in.ConsumeIntegralInRange(180, 240) : in.ConsumeIntegralInRange(1, 40));
            info.loop = in.ConsumeBool() ? 1 : 0;
            info.comment = QString::fromStdString(in.ConsumeRandomLengthString(12));
            encoder->begin(info);
            begun = true;
            last.reset();
            break;
        }
        case 1:
        case 2: { // a frame of the animation's size
            if (!begun)
                break;
            const QImage image = screenImage(in, info.width, info.height, in.ConsumeBool());
            const bool added = encoder->addFrame(frameInfo, picture::encode(image));
            check(added, "a frame of the animation's size was refused");
            last = image;
            break;
        }
        case 3: { // the same, at an unaligned address
            if (!begun)
                break;
            const QImage image = screenImage(in, info.width, info.height, false);
            const Unaligned unaligned(picture::encode(image));
            check(encoder->addFrame(frameInfo, unaligned.bytes), "an unaligned frame was refused");
            last = image;
            break;
        }
        case 4: { // another size
            const int w = in.ConsumeIntegralInRange(1, std::max(41, info.width + 1));
            const int h = in.ConsumeIntegralInRange(1, std::max(41, info.height + 1));
            const bool fits = begun && w == info.width && h == info.height;
            const QImage image = screenImage(in, w, h, false);
            check(encoder->addFrame(frameInfo, picture::encode(image)) == fits, "a frame's size was misjudged");
            if (fits)
                last = image;
            break;
        }
        case 5: { // no picture, or bytes that are none of ours
            const std::string bytes = in.ConsumeRandomLengthString(64);
            const Picture foreign(bytes.data(), qsizetype(bytes.size()));
            if (encoder->addFrame(frameInfo, foreign)) {
                // Only a decodable picture of the animation's size is taken;
                // what it shows is not known here.
                check(begun, "a frame taken without an animation");
                encoder->reset();
                begun = false;
                last.reset();
            }
            break;
        }
        case 6:
            save();
            break;
        case 7:
            encoder->reset();
            begun = false;
            last.reset();
            break;
        }
    }
    save();
    encoder->close();
    return 0;
}

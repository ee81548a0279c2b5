// Stand-in encoder until the real one lands: keeps nothing, writes nothing.
#include "platform/gif/gif_encoder.h"

namespace {

class PlaceholderEncoder : public GifEncoder {
public:
    bool reset() override { return true; }
    bool close() override { return true; }
    bool begin(const GifInfo&) override { return true; }
    bool addFrame(const FrameInfo&, const Picture&) override { return true; }
    // Fails every time because no frame is held, although begin and addFrame report success before
    // it.
    bool writeFile(const QString&) override { return false; }
    // Stays 0 even after addFrame has returned true, so the counts show no progress.
    int framesAdded() const override { return 0; }
    int framesEncoded() const override { return 0; }
};

} // namespace

std::unique_ptr<GifEncoder> makeGifEncoder()
{
    return std::make_unique<PlaceholderEncoder>();
}

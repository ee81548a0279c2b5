/*
 * Adapts gif::Encoder to the GifEncoder interface. Calls pass straight through, except that
 * pictures become raw frames on the way in and the encoder's errors become Failure values on the
 * way out.
 */
#include "platform/gif_encoder.h"

#include "platform/qt/gif_failure.h"
#include "platform/qt/picture_frame.h"

namespace {

class PictureGifEncoder final : public GifEncoder {
public:
    explicit PictureGifEncoder(const GifEncoderOptions& options) : encoder_(options) {}

    void reset() override { encoder_.reset(); }
    void close() override { encoder_.close(); }
    void begin(const GifInfo& info) override { encoder_.begin(info); }
    bool addFrame(const FrameInfo& frameInfo, const Picture& picture) override
    {
        // Our picture format is viewed in place: the frame keeps a reference
        // to the caller's bytes, which costs no copy.
        return encoder_.addFrame(frameInfo, rawFrameFromPicture(picture));
    }
    bool addFrameWithoutWaiting(const FrameInfo& frameInfo, const Picture& picture) override
    {
        // The conversion runs on the calling thread before the encoder is asked, so a picture in
        // another image format costs its decoding here whatever the answer is.
        return encoder_.addFrameWithoutWaiting(frameInfo, rawFrameFromPicture(picture));
    }
    bool hasRoomForFrame() const override { return encoder_.hasRoomForFrame(); }
    bool isBehind() const override { return encoder_.isBehind(); }
    void endFrames() override { encoder_.endFrames(); }
    bool writeFile(const QString& path) override { return encoder_.writeFile(path); }
    std::optional<Failure> writeFailure() const override { return failureOf(encoder_.writeError()); }
    // Reads the same encoder_.failure() as workFailure(), so the two agree; an error held in
    // writeError() is reported by writeFailure() instead.
    bool failed() const override { return encoder_.failure().has_value(); }
    std::optional<Failure> workFailure() const override { return failureOf(encoder_.failure()); }
    int framesAdded() const override { return encoder_.framesAdded(); }
    int framesEncoded() const override { return encoder_.framesEncoded(); }

private:
    gif::Encoder encoder_;
};

} // namespace

std::unique_ptr<GifEncoder> makeGifEncoder(const GifEncoderOptions& options)
{
    return std::make_unique<PictureGifEncoder>(options);
}

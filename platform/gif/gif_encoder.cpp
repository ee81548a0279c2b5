// The GIF encoder: addFrame hands the frames to a pool of worker threads
// (FramePipeline), writeFile joins the encoded blocks into one file.
#include "platform/gif/gif_encoder.h"

#include "platform/gif/durable_file.h"
#include "platform/gif/frame_pipeline.h"
#include "platform/gif/gif_blocks.h"
#include "platform/gif/raw_frame.h"

namespace gif {
namespace {

bool write(DurableFile& out, const Bytes& bytes)
{
    return out.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
}

// Header, logical screen, global colour table and the extensions that come
// before the frames.
Bytes fileHead(const std::optional<FinishedAnimation>& animation)
{
    Bytes out;
    if (!animation) {
        // Never begun: a valid file without frames on a 1 x 1 screen.
        appendHeader(out, 1, 1);
        return out;
    }
    const GifInfo& info = animation->info;
    const GlobalPalette* global = animation->global.get();
    appendHeader(out, info.width, info.height, global ? int(global->colours.size()) : 0);
    if (global)
        appendGlobalColourTable(out, global->colours);
    if (info.loop != 0)
        appendLoopExtension(out, 0); // 0: repeat forever
    appendComment(out, info.comment.toUtf8());
    return out;
}

class PipelineGifEncoder final : public GifEncoder {
public:
    explicit PipelineGifEncoder(const GifEncoderOptions& options)
        : pipeline_(options)
    {
    }

    bool reset() override
    {
        pipeline_.discard();
        return true;
    }

    bool close() override
    {
        pipeline_.stopWorkers();
        return true;
    }

    bool begin(const GifInfo& info) override
    {
        pipeline_.begin(info);
        return true;
    }

    bool addFrame(const FrameInfo& frameInfo, const Picture& picture) override
    {
        // Our picture format is viewed in place: the frame keeps a reference
        // to the caller's bytes, which costs no copy.
        return pipeline_.add(frameInfo.delay, rawFrameFromPicture(picture));
    }

    bool writeFile(const QString& path) override
    {
        const std::optional<FinishedAnimation> animation = pipeline_.finish();

        // A temporary file beside the target, synced and renamed over it on
        // success: a failed write leaves any existing file untouched.
        DurableFile file(path);
        if (!file.open())
            return false;
        const EncodedStore::Sink sink = [&file](const char* data, qint64 size) { return file.write(data, size); };
        bool ok = write(file, fileHead(animation));
        if (animation) {
            for (const FinishedAnimation::Frame& frame : animation->frames) {
                Bytes control;
                appendGraphicControl(control, frame.delayCs, frame.transparentIndex);
                ok = ok && write(file, control) && pipeline_.copyBlock(frame.block, sink);
            }
        }
        Bytes trailer;
        appendTrailer(trailer);
        return ok && write(file, trailer) && file.commit();
    }

    int framesAdded() const override { return pipeline_.framesAdded(); }
    int framesEncoded() const override { return pipeline_.framesEncoded(); }
    bool failed() const override { return !pipeline_.failure().isEmpty(); }
    QString failureReason() const override { return pipeline_.failure(); }

private:
    FramePipeline pipeline_;
};

} // namespace
} // namespace gif

std::unique_ptr<GifEncoder> makeGifEncoder(const GifEncoderOptions& options)
{
    return std::make_unique<gif::PipelineGifEncoder>(options);
}

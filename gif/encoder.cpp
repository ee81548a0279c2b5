// addFrame hands the frames to a pool of worker threads (FramePipeline),
// writeFile joins the encoded blocks into one file.
#include "gif/encoder.h"

#include "gif/durable_file.h"
#include "gif/frame_pipeline.h"
#include "gif/gif_blocks.h"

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

} // namespace

Encoder::Encoder(const GifEncoderOptions& options) : pipeline_(std::make_unique<FramePipeline>(options)) {}

Encoder::~Encoder() = default;

void Encoder::reset()
{
    pipeline_->discard();
}

void Encoder::close()
{
    pipeline_->stopWorkers();
}

void Encoder::begin(const GifInfo& info)
{
    pipeline_->begin(info);
}

bool Encoder::addFrame(const FrameInfo& frameInfo, const RawFrame& frame)
{
    return pipeline_->add(frameInfo, frame, FramePipeline::Room::WaitFor);
}

bool Encoder::addFrameWithoutWaiting(const FrameInfo& frameInfo, const RawFrame& frame)
{
    return pipeline_->add(frameInfo, frame, FramePipeline::Room::Exceed);
}

void Encoder::endFrames()
{
    pipeline_->endFrames();
}

bool Encoder::hasRoomForFrame() const
{
    return pipeline_->hasRoom();
}

bool Encoder::isBehind() const
{
    return pipeline_->isBehind();
}

bool Encoder::writeFile(const QString& path)
{
    writeError_.reset();
    const std::optional<FinishedAnimation> animation = pipeline_->finish();

    // A temporary file beside the target, synced and renamed over it on
    // success: a failed write leaves any existing file untouched.
    DurableFile file(path);
    bool ok = file.open();
    if (ok) {
        const EncodedStore::Sink sink = [&file](const char* data, qint64 size) { return file.write(data, size); };
        ok = write(file, fileHead(animation));
        if (animation) {
            for (const FinishedAnimation::Frame& frame : animation->frames) {
                Bytes control;
                appendGraphicControl(control, frame.delayCs, frame.transparentIndex,
                                     frame.overlay ? kDisposalRestorePrevious : kDisposalKeep);
                if (!frame.lead.isNull())
                    ok = ok && pipeline_->copyBlock(frame.lead, sink);
                ok = ok && write(file, control) && pipeline_->copyBlock(frame.block, sink);
            }
        }
        Bytes trailer;
        appendTrailer(trailer);
        ok = ok && write(file, trailer) && file.commit();
    }
    if (!ok)
        writeError_ = Error::fromWrite(path, file.errorNumber());
    return ok;
}

std::optional<Error> Encoder::failure() const
{
    return pipeline_->failure();
}

int Encoder::framesAdded() const
{
    return pipeline_->framesAdded();
}

int Encoder::framesEncoded() const
{
    return pipeline_->framesEncoded();
}

qint64 Encoder::encodedMemoryBytes() const
{
    return pipeline_->store().memoryBytes();
}

qint64 Encoder::spilledBytes() const
{
    return pipeline_->store().fileBytes();
}

} // namespace gif

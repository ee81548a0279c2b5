// The GIF encoder: frames are queued by addFrame and encoded by a pool of
// worker threads; writeFile joins the encoded blocks into one file.
//
// Each frame is diffed against the raw frame written before it, not against
// what the viewer shows after a lossy frame. That makes every frame's work
// independent of the others (so all of them run in parallel), and it keeps
// still areas exact: a pixel that did not change in the recording is always
// written transparent, so it keeps whatever the viewer shows, lossy or not,
// and never flickers. A pixel that changed gets its new colour, exactly when
// the changed pixels have few colours, else as libimagequant maps it.
#include "platform/gif/gif_encoder.h"

#include "platform/gif/encoded_store.h"
#include "platform/gif/frame_encoder.h"
#include "platform/gif/frame_timeline.h"
#include "platform/gif/gif_blocks.h"
#include "platform/gif/raw_frame.h"
#include "platform/gif/worker_threads.h"

#include <QSaveFile>
#include <cstdlib>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace gif {
namespace {

struct Job {
    std::uint64_t generation = 0;
    std::shared_ptr<std::atomic<bool>> cancel;
    int index = 0;
    RawFrame frame;
    RawFrame previous; // null for the first written frame
};

struct FrameSlot {
    FrameTiming timing;
    bool done = false;
    int transparentIndex = -1;
    EncodedStore::Ref block;
};

class PipelineGifEncoder final : public GifEncoder {
public:
    explicit PipelineGifEncoder(const GifEncoderOptions& options)
        : options_(options)
        , store_(options.encodedMemoryBytes)
    {
    }

    ~PipelineGifEncoder() override { close(); }

    bool reset() override
    {
        std::lock_guard lock(mutex_);
        discardLocked();
        return true;
    }

    bool close() override
    {
        std::vector<std::thread> workers;
        {
            std::lock_guard lock(mutex_);
            discardLocked();
            stopping_ = true;
            workers.swap(workers_);
        }
        workAvailable_.notify_all();
        for (auto& worker : workers)
            worker.join();
        std::lock_guard lock(mutex_);
        stopping_ = false;
        return true;
    }

    bool begin(const GifInfo& info) override
    {
        std::lock_guard lock(mutex_);
        discardLocked();
        info_ = info;
        begun_ = true;
        return true;
    }

    bool addFrame(const FrameInfo& frameInfo, const Picture& picture) override
    {
        RawFrame frame = rawFrameFromPicture(picture);
        std::unique_lock lock(mutex_);
        if (!begun_ || frame.isNull() || frame.width != info_.width || frame.height != info_.height)
            return false;
        startWorkersLocked();
        // Bounded queue: wait while the frames not yet encoded fill it (one
        // frame always fits, however large).
        spaceAvailable_.wait(lock, [&] {
            return queuedBytes_ == 0 || queuedBytes_ + frame.byteCount() <= options_.rawQueueBytes;
        });

        FrameSlot slot;
        slot.timing.delayCs = addDelays(carriedDelayCs_, frameInfo.delay);
        slot.timing.shortDelay = slot.timing.delayCs < kMinDelayCs;
        Job job{generation_, cancel_, int(slots_.size()), frame, lastWrittenFrame_};
        if (slot.timing.shortDelay) {
            // Merged into the next frame if one comes: that one is diffed
            // against the same frame as this one and carries its delay.
            carriedDelayCs_ = slot.timing.delayCs;
        } else {
            carriedDelayCs_ = 0;
            lastWrittenFrame_ = frame;
        }
        slots_.push_back(std::move(slot));
        queuedBytes_ += frame.byteCount();
        queue_.push_back(std::move(job));
        lock.unlock();
        workAvailable_.notify_one();
        return true;
    }

    bool writeFile(const QString& path) override
    {
        Bytes head;
        std::vector<std::pair<Bytes, EncodedStore::Ref>> frames;
        {
            std::unique_lock lock(mutex_);
            encodedAll_.wait(lock, [&] { return encodedCount_ == int(slots_.size()); });
            appendHead(head);
            std::vector<FrameTiming> timings;
            timings.reserve(slots_.size());
            for (const auto& slot : slots_)
                timings.push_back(slot.timing);
            for (const WrittenFrame& written : planTimeline(timings)) {
                const FrameSlot& slot = slots_[size_t(written.frame)];
                Bytes control;
                appendGraphicControl(control, written.delayCs, slot.transparentIndex);
                frames.emplace_back(std::move(control), slot.block);
            }
        }

        // A temporary file beside the target, renamed over it on success:
        // a failed write leaves any existing file untouched.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        bool ok = write(file, head);
        for (const auto& [control, block] : frames) {
            if (!ok)
                break;
            ok = write(file, control) && store_.copyTo(block, file);
        }
        Bytes trailer;
        appendTrailer(trailer);
        ok = ok && write(file, trailer);
        if (!ok) {
            file.cancelWriting();
            return false;
        }
        return file.commit();
    }

    int framesAdded() const override
    {
        std::lock_guard lock(mutex_);
        return int(slots_.size());
    }

    int framesEncoded() const override
    {
        std::lock_guard lock(mutex_);
        return encodedCount_;
    }

private:
    static bool write(QIODevice& out, const Bytes& bytes)
    {
        return out.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) == qint64(bytes.size());
    }

    void appendHead(Bytes& out) const
    {
        if (!begun_) {
            // Never begun: a valid file without frames on a 1 x 1 screen.
            appendHeader(out, 1, 1);
            return;
        }
        appendHeader(out, info_.width, info_.height);
        if (info_.loop != 0)
            appendLoopExtension(out, 0);
        appendComment(out, info_.comment.toUtf8());
    }

    // Drops the animation: queued frames, encoded frames, and the results
    // of frames still being encoded when they come in.
    void discardLocked()
    {
        cancel_->store(true);
        cancel_ = std::make_shared<std::atomic<bool>>(false);
        ++generation_;
        for (const Job& job : queue_)
            queuedBytes_ -= job.frame.byteCount();
        queue_.clear();
        slots_.clear();
        encodedCount_ = 0;
        lastWrittenFrame_ = {};
        carriedDelayCs_ = 0;
        begun_ = false;
        info_ = GifInfo{};
        store_.clear(generation_);
        spaceAvailable_.notify_all();
    }

    void startWorkersLocked()
    {
        if (!workers_.empty())
            return;
        const int count = options_.threads > 0 ? options_.threads : availableCores();
        for (int i = 0; i < count; ++i)
            workers_.emplace_back([this] { workLoop(); });
    }

    void workLoop()
    {
        keepLibrariesSingleThreaded();
        FrameEncodeSettings settings;
        // TUNING-ONLY (remove): knobs from the environment
        if (const char* v = getenv("TG_DITHER")) settings.quantize.ditherLevel = float(atof(v));
        if (const char* v = getenv("TG_SPEED")) settings.quantize.speed = atoi(v);
        if (const char* v = getenv("TG_SHARE")) settings.quantize.fixedColourShare = std::uint32_t(atoi(v));
        if (const char* v = getenv("TG_MAXFIXED")) settings.quantize.maxFixedColours = atoi(v);
        if (const char* v = getenv("TG_QUALITY")) settings.quantize.maxQuality = atoi(v);
        if (const char* v = getenv("TG_CLEAR")) settings.clearPolicy = atoi(v) ? LzwClearPolicy::WhenRatioDrops : LzwClearPolicy::WhenFull;
        std::unique_lock lock(mutex_);
        for (;;) {
            workAvailable_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (stopping_)
                return;
            Job job = std::move(queue_.front());
            queue_.pop_front();
            // A short frame that already has a successor is never written.
            const bool current = job.generation == generation_;
            const bool skip = !current || (slots_[size_t(job.index)].timing.shortDelay
                                           && size_t(job.index) + 1 < slots_.size());
            lock.unlock();

            EncodedImage image;
            bool encoded = false;
            EncodedStore::Ref block;
            if (!skip) {
                encoded = encodeFrame(job.frame, job.previous.isNull() ? nullptr : &job.previous, settings,
                                      job.cancel.get(), image);
                if (encoded && !image.unchanged)
                    block = store_.put(job.generation, std::move(image.block));
            }
            const qsizetype frameBytes = job.frame.byteCount();
            const std::uint64_t generation = job.generation;
            const int index = job.index;
            job = Job{}; // let go of the pixels before taking the lock

            lock.lock();
            queuedBytes_ -= frameBytes;
            if (generation == generation_) {
                FrameSlot& slot = slots_[size_t(index)];
                slot.done = true;
                if (encoded) {
                    slot.timing.unchanged = image.unchanged;
                    slot.transparentIndex = image.transparentIndex;
                    slot.block = std::move(block);
                }
                ++encodedCount_;
                if (encodedCount_ == int(slots_.size()))
                    encodedAll_.notify_all();
            }
            spaceAvailable_.notify_all();
        }
    }

    const GifEncoderOptions options_;
    EncodedStore store_;

    mutable std::mutex mutex_;
    std::condition_variable workAvailable_;
    std::condition_variable spaceAvailable_;
    std::condition_variable encodedAll_;
    std::vector<std::thread> workers_;
    bool stopping_ = false;

    std::uint64_t generation_ = 0;
    std::shared_ptr<std::atomic<bool>> cancel_ = std::make_shared<std::atomic<bool>>(false);
    std::deque<Job> queue_;
    qint64 queuedBytes_ = 0;

    bool begun_ = false;
    GifInfo info_;
    std::vector<FrameSlot> slots_;
    int encodedCount_ = 0;
    RawFrame lastWrittenFrame_;
    std::uint16_t carriedDelayCs_ = 0;
};

} // namespace
} // namespace gif

std::unique_ptr<GifEncoder> makeGifEncoder(const GifEncoderOptions& options)
{
    return std::make_unique<gif::PipelineGifEncoder>(options);
}

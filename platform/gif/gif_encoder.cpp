// The GIF encoder: addFrame queues the frames, a pool of worker threads
// encodes them, writeFile joins the encoded blocks into one file.
//
// Each frame goes through three steps:
//  1. analysis (any worker, in parallel): the rectangle of pixels that
//     changed since the raw frame written before it, and their palette
//     indices, exact or through libimagequant;
//  2. sequencing (in frame order, cheap): which still pixels the viewer
//     shows exactly, and the global colour table (the first frame's);
//  3. compression (any worker, in parallel): colour table choice and LZW.
//
// Diffing against the previous raw frame, not against what the viewer shows
// after a lossy frame, keeps the frames independent of each other, and it
// keeps still areas exact: a pixel that did not change is never given a new
// value, so it keeps whatever the viewer shows and never flickers. Where the
// viewer shows a still pixel with its true colour, step 3 may write that
// colour instead of "transparent" when it compresses better.
#include "platform/gif/gif_encoder.h"

#include "platform/gif/encoded_store.h"
#include "platform/gif/frame_analysis.h"
#include "platform/gif/frame_timeline.h"
#include "platform/gif/gif_blocks.h"
#include "platform/gif/image_block.h"
#include "platform/gif/raw_frame.h"
#include "platform/gif/shown_exactness.h"
#include "platform/gif/worker_threads.h"

#include <QSaveFile>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace gif {
namespace {

enum class Step { Analyse, Sequence, Compress, Done };

// Changes covering at most 1/8 of the screen count as small.
constexpr qsizetype kSmallChangeShare = 8;

struct FrameSlot {
    FrameTiming timing;
    Step step = Step::Analyse;
    RawFrame frame;
    RawFrame previous; // the raw frame written before this one; null for the first
    std::unique_ptr<FrameChanges> changes; // while waiting for the global palette
    std::unique_ptr<AnalysedFrame> analysed;
    int transparentIndex = -1;
    EncodedStore::Ref block;
};

// One animation, from begin() to the next reset. Tasks hold it, so workers
// still busy with a discarded recording finish on their own copy.
struct Recording {
    Recording(std::uint64_t generation, const GifInfo& header)
        : generation(generation)
        , info(header)
        , exactness(header.width, header.height)
    {
    }

    const std::uint64_t generation;
    const GifInfo info;
    std::atomic<bool> cancel{false};
    std::deque<FrameSlot> frames; // stable references while growing
    int doneCount = 0;

    // The first written frame's palette, which every later frame may use.
    // Lossy frames wait (parked, not blocking a worker) until it exists, so
    // that whether they use it never depends on timing.
    std::shared_ptr<const GlobalPalette> global;
    int globalOwner = -1;
    bool globalDecided = false;
    std::vector<int> parked;

    // Owned by whichever worker is sequencing (`sequencing`).
    ShownExactness exactness;
    int sequencedCount = 0;
    bool sequencing = false;

    RawFrame lastWrittenFrame;
    std::uint16_t carriedDelayCs = 0;
};

struct Task {
    std::shared_ptr<Recording> recording;
    int index = 0;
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
        recording_ = std::make_shared<Recording>(++generation_, info);
        store_.clear(generation_);
        return true;
    }

    bool addFrame(const FrameInfo& frameInfo, const Picture& picture) override
    {
        RawFrame frame = rawFrameFromPicture(picture);
        std::unique_lock lock(mutex_);
        if (!recording_ || frame.isNull() || frame.width != recording_->info.width
            || frame.height != recording_->info.height)
            return false;
        startWorkersLocked();
        // Bounded queue: wait while the frames not yet encoded fill it (one
        // frame always fits, however large).
        const std::shared_ptr<Recording> recording = recording_;
        spaceAvailable_.wait(lock, [&] {
            return recording_ != recording || queuedBytes_ == 0
                || queuedBytes_ + frame.byteCount() <= options_.rawQueueBytes;
        });
        if (recording_ != recording)
            return false;

        Recording& rec = *recording_;
        FrameSlot slot;
        slot.timing.delayCs = addDelays(rec.carriedDelayCs, frameInfo.delay);
        slot.timing.shortDelay = slot.timing.delayCs < kMinDelayCs;
        slot.frame = frame;
        slot.previous = rec.lastWrittenFrame;
        if (slot.timing.shortDelay) {
            // Merged into the next frame if one comes: that one is diffed
            // against the same frame as this one and carries its delay.
            rec.carriedDelayCs = slot.timing.delayCs;
        } else {
            rec.carriedDelayCs = 0;
            rec.lastWrittenFrame = frame;
        }
        rec.frames.push_back(std::move(slot));
        queuedBytes_ += frame.byteCount();
        analyseQueue_.push_back({recording_, int(rec.frames.size()) - 1});
        lock.unlock();
        workAvailable_.notify_one();
        return true;
    }

    bool writeFile(const QString& path) override
    {
        Bytes head;
        std::vector<std::pair<Bytes, EncodedStore::Ref>> blocks;
        {
            std::unique_lock lock(mutex_);
            const std::shared_ptr<Recording> recording = recording_;
            encodedAll_.wait(lock, [&] {
                return recording_ != recording || !recording || recording->doneCount == int(recording->frames.size());
            });
            if (recording_ != recording)
                return false;
            appendHead(recording.get(), head);
            if (recording) {
                std::vector<FrameTiming> timings;
                timings.reserve(recording->frames.size());
                for (const auto& slot : recording->frames)
                    timings.push_back(slot.timing);
                for (const WrittenFrame& written : planTimeline(timings)) {
                    const FrameSlot& slot = recording->frames[size_t(written.frame)];
                    Bytes control;
                    appendGraphicControl(control, written.delayCs, slot.transparentIndex);
                    blocks.emplace_back(std::move(control), slot.block);
                }
            }
        }

        // A temporary file beside the target, renamed over it on success:
        // a failed write leaves any existing file untouched.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        bool ok = write(file, head);
        for (const auto& [control, block] : blocks) {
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
        return recording_ ? int(recording_->frames.size()) : 0;
    }

    int framesEncoded() const override
    {
        std::lock_guard lock(mutex_);
        return recording_ ? recording_->doneCount : 0;
    }

private:
    static bool write(QIODevice& out, const Bytes& bytes)
    {
        return out.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) == qint64(bytes.size());
    }

    static void appendHead(const Recording* recording, Bytes& out)
    {
        if (!recording) {
            // Never begun: a valid file without frames on a 1 x 1 screen.
            appendHeader(out, 1, 1);
            return;
        }
        const GifInfo& info = recording->info;
        const GlobalPalette* global = recording->global.get();
        appendHeader(out, info.width, info.height, global ? int(global->colours.size()) : 0);
        if (global)
            appendGlobalColourTable(out, global->colours);
        if (info.loop != 0)
            appendLoopExtension(out, 0);
        appendComment(out, info.comment.toUtf8());
    }

    // Drops the animation: queued frames, encoded frames, and the results
    // of frames still being worked on when they come in.
    void discardLocked()
    {
        if (recording_)
            recording_->cancel = true;
        recording_.reset();
        analyseQueue_.clear();
        compressQueue_.clear();
        queuedBytes_ = 0;
        store_.clear(++generation_);
        spaceAvailable_.notify_all();
        encodedAll_.notify_all();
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
        std::unique_lock lock(mutex_);
        for (;;) {
            workAvailable_.wait(lock, [&] { return stopping_ || !analyseQueue_.empty() || !compressQueue_.empty(); });
            if (stopping_)
                return;
            // Compression first: it finishes frames and frees their pixels.
            const bool compress = !compressQueue_.empty();
            std::deque<Task>& queue = compress ? compressQueue_ : analyseQueue_;
            Task task = std::move(queue.front());
            queue.pop_front();
            if (compress)
                compressFrame(task, lock);
            else
                analyseFrameTask(task, lock);
        }
    }

    // A short frame that already has a successor is never written.
    static bool supersededLocked(const Recording& rec, int index)
    {
        return rec.frames[size_t(index)].timing.shortDelay && size_t(index) + 1 < rec.frames.size();
    }

    void analyseFrameTask(const Task& task, std::unique_lock<std::mutex>& lock)
    {
        Recording& rec = *task.recording;
        FrameSlot& slot = rec.frames[size_t(task.index)];
        const bool skip = rec.cancel || supersededLocked(rec, task.index);
        const bool first = slot.previous.isNull();
        const bool ownsGlobal = first && !slot.timing.shortDelay;
        const std::shared_ptr<const GlobalPalette> global = rec.global;
        const bool globalDecided = rec.globalDecided;
        std::unique_ptr<FrameChanges> changes = std::move(slot.changes);
        const QuantizeSettings settings = quantize_;
        lock.unlock();

        std::unique_ptr<AnalysedFrame> analysed;
        std::shared_ptr<const GlobalPalette> madeGlobal;
        if (!skip) {
            if (!changes) {
                changes = std::make_unique<FrameChanges>();
                findChanges(slot.frame, first ? nullptr : &slot.previous, *changes);
            }
            // Small changes keep a palette of their own (one fitted to a few
            // pixels beats one made for a whole screen) and need not wait.
            const bool considerGlobal = !first && !changes->unchanged && !changes->fitsExactly()
                && changes->rect.area() * kSmallChangeShare > qsizetype(rec.info.width) * rec.info.height;
            if (considerGlobal && !globalDecided) {
                lock.lock();
                slot.changes = std::move(changes);
                if (rec.globalDecided)
                    analyseQueue_.push_front(task); // it came meanwhile
                else
                    rec.parked.push_back(task.index);
                return;
            }
            analysed = std::make_unique<AnalysedFrame>();
            const bool ok = analyseChanges(*changes, settings, first, considerGlobal ? global.get() : nullptr,
                                           &rec.cancel, *analysed);
            if (!ok)
                analysed.reset();
            else if (ownsGlobal)
                madeGlobal = makeGlobalPalette(*analysed, *changes);
            changes.reset();
        }
        lock.lock();
        if (ownsGlobal) {
            // Decided, even if the analysis gave nothing (cancelled): the
            // parked frames then go on with palettes of their own.
            rec.global = madeGlobal;
            rec.globalOwner = madeGlobal ? task.index : -1;
            rec.globalDecided = true;
            // Ahead of frames not yet looked at, in their order.
            for (auto index = rec.parked.rbegin(); index != rec.parked.rend(); ++index)
                analyseQueue_.push_front({task.recording, *index});
            rec.parked.clear();
            workAvailable_.notify_all();
        }
        slot.analysed = std::move(analysed);
        slot.step = Step::Sequence;
        sequenceLocked(task.recording, lock);
    }

    // Takes the analysed frames in order; one worker at a time does it.
    void sequenceLocked(const std::shared_ptr<Recording>& recording, std::unique_lock<std::mutex>& lock)
    {
        Recording& rec = *recording;
        if (rec.sequencing)
            return;
        rec.sequencing = true;
        while (rec.sequencedCount < int(rec.frames.size())
               && rec.frames[size_t(rec.sequencedCount)].step == Step::Sequence) {
            const int index = rec.sequencedCount;
            FrameSlot& slot = rec.frames[size_t(index)];
            const bool written = slot.analysed && !slot.analysed->unchanged;
            const bool shortDelay = slot.timing.shortDelay;
            lock.unlock();
            if (written) {
                rec.exactness.markShown(*slot.analysed);
                if (!shortDelay)
                    rec.exactness.record(*slot.analysed);
            }
            lock.lock();
            ++rec.sequencedCount;
            if (written && !rec.cancel) {
                slot.step = Step::Compress;
                compressQueue_.push_back({recording, index});
                workAvailable_.notify_one();
            } else {
                slot.timing.unchanged = slot.analysed && slot.analysed->unchanged;
                finishLocked(rec, slot);
            }
        }
        rec.sequencing = false;
    }

    void compressFrame(const Task& task, std::unique_lock<std::mutex>& lock)
    {
        Recording& rec = *task.recording;
        FrameSlot& slot = rec.frames[size_t(task.index)];
        if (rec.cancel || supersededLocked(rec, task.index)) {
            finishLocked(rec, slot);
            return;
        }
        const std::shared_ptr<const GlobalPalette> global = rec.global;
        const bool ownsGlobal = rec.globalOwner == task.index;
        lock.unlock();
        ImageBlock block = buildImageBlock(*slot.analysed, slot.frame, global.get(), ownsGlobal);
        EncodedStore::Ref ref = store_.put(rec.generation, std::move(block.bytes));
        lock.lock();
        slot.transparentIndex = block.transparentIndex;
        slot.block = std::move(ref);
        finishLocked(rec, slot);
    }

    void finishLocked(Recording& rec, FrameSlot& slot)
    {
        if (slot.step == Step::Done)
            return;
        const bool current = recording_.get() == &rec;
        if (current)
            queuedBytes_ -= slot.frame.byteCount();
        slot.step = Step::Done;
        slot.changes.reset();
        slot.analysed.reset();
        slot.frame = {};
        slot.previous = {};
        ++rec.doneCount;
        if (current) {
            spaceAvailable_.notify_all();
            if (rec.doneCount == int(rec.frames.size()))
                encodedAll_.notify_all();
        }
    }

    const GifEncoderOptions options_;
    QuantizeSettings quantize_;
    EncodedStore store_;

    mutable std::mutex mutex_;
    std::condition_variable workAvailable_;
    std::condition_variable spaceAvailable_;
    std::condition_variable encodedAll_;
    std::vector<std::thread> workers_;
    bool stopping_ = false;

    std::uint64_t generation_ = 0;
    std::shared_ptr<Recording> recording_;
    std::deque<Task> analyseQueue_;
    std::deque<Task> compressQueue_;
    qint64 queuedBytes_ = 0;
};

} // namespace
} // namespace gif

std::unique_ptr<GifEncoder> makeGifEncoder(const GifEncoderOptions& options)
{
    return std::make_unique<gif::PipelineGifEncoder>(options);
}

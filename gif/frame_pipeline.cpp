#include "gif/frame_pipeline.h"

#include "gif/frame_timeline.h"
#include "gif/gif_blocks.h"
#include "gif/image_block.h"
#include "gif/overlay_plan.h"
#include "gif/quick_analysis.h"
#include "gif/shown_exactness.h"
#include "gif/worker_priority.h"
#include "gif/worker_threads.h"

#include <algorithm>
#include <exception>

namespace gif {
namespace {

enum class Step { Plan, Analyse, Sequence, Compress, Done };

// Changes covering at most 1/8 of the screen count as small.
constexpr qsizetype kSmallChangeShare = 8;

// An overlay's pixels may err more than the first frame's, as long as the
// picture it is shown in errs at most this share more than the first frame
// did: a small moving object is a small part of what the viewer sees.
constexpr double kOverlayPictureSlack = 0.01;

// The mean squared error an overlay's own palette may reach over its
// rectangle: the first frame's, plus what keeps the whole picture within
// kOverlayPictureSlack of it.
double overlayErrorBudget(double firstFrameError, const PixelRect& rect, const GifInfo& info)
{
    const double screen = double(info.width) * double(info.height);
    return firstFrameError * (1.0 + kOverlayPictureSlack * screen / double(std::max<qsizetype>(1, rect.area())));
}

// The most blocks one frame's change is written as: the first parts show
// ahead of the frame, kMinDelayCs each.
constexpr int kMaxParts = 3;

struct FrameSlot {
    FrameTiming timing;
    Step step = Step::Plan;
    RawFrame frame;
    RawFrame previous; // what the viewer shows beneath it (see OverlayPlanner); null for the first
    bool overlay = false;
    bool afterOverlay = false;
    bool forceBlock = false;
    bool plannedUnchanged = false;
    bool quick = false; // analysed the cheap way, unless it is the first
    PixelRect leadRect;
    std::vector<std::uint32_t> lead;
    std::unique_ptr<FrameChanges> changes; // while waiting for the global palette
    bool waitedForGlobal = false;          // counted in Recording::waitedForGlobal until done
    // While it waits for the global palette, an idle worker may make the
    // palette of its own it takes if that does not fit (`mayTakeGlobal`).
    bool mayTakeGlobal = false;
    bool ownAheadTried = false;
    bool makingOwnAhead = false;  // `changes` is being read: analysis waits
    bool analyseAfterOwn = false; // its analysis came meanwhile
    std::unique_ptr<IndexedPixels> ownAhead;
    std::unique_ptr<AnalysedFrame> analysed;
    int transparentIndex = -1;
    EncodedStore::Ref block;
    EncodedStore::Ref leadBlock;
};

} // namespace

// One animation, from begin() to the next discard. Tasks hold it, so workers
// still busy with a discarded recording finish on their own copy.
struct Recording {
    Recording(std::uint64_t number, const GifInfo& header)
        : generation(number), info(header), exactness(header.width, header.height)
    {
    }

    // A short frame that already has a successor is never written.
    bool superseded(int index) const
    {
        return frames[size_t(index)].timing.shortDelay && size_t(index) + 1 < frames.size();
    }

    // How many blocks frame `index` may be written as: each part before the
    // last shows kMinDelayCs ahead, taken from the frame written before it,
    // which keeps at least kMinDelayCs. Depends only on frames already
    // sequenced, so it is the same whatever the timing of the workers.
    int maxParts(int index) const
    {
        const FrameSlot& slot = frames[size_t(index)];
        if (slot.previous.isNull() || slot.timing.shortDelay || slot.overlay || slot.afterOverlay)
            return 1;
        std::uint16_t before = 0; // the delay the frame written before will have
        for (int j = index - 1; j >= 0; --j) {
            if (superseded(j))
                continue; // its delay went to the frame after it
            const FrameTiming& timing = frames[size_t(j)].timing;
            before = addDelays(before, timing.delayCs);
            if (!timing.unchanged)
                return before < kMinDelayCs ? 1 : std::min(kMaxParts, 1 + (before - kMinDelayCs) / kMinDelayCs);
        }
        return 1;
    }

    const std::uint64_t generation;
    const GifInfo info;
    std::atomic<bool> cancel{false};
    std::deque<FrameSlot> frames; // stable references while growing
    int doneCount = 0;

    // The first frame whose work threw, and why: it and every frame after it
    // are dropped (a later frame is diffed against the ones before it), the
    // frames before it stay writable. -1 while nothing failed.
    int failedAt = -1;
    std::optional<Error> failure;
    bool dropped(int index) const { return failedAt >= 0 && index >= failedAt; }

    // The first written frame's palette, which every later frame may use.
    // Lossy changes that depend on it wait (parked, not blocking a worker)
    // until it is known, so that what they make of it never depends on
    // timing.
    std::shared_ptr<const GlobalPalette> global;
    std::shared_ptr<const QuickPalette> quickPalette; // the same, for quick frames
    int globalOwner = -1;
    bool globalDecided = false;
    std::vector<int> parked;
    // Frames that were parked and are not done yet: they do not count
    // against the queue's number of frames, even once the palette is known,
    // so that the room a caller was told of never shrinks by itself.
    int waitedForGlobal = 0;

    // Whether the frame written before frame `index` can give up kMinDelayCs
    // for a lead, from what the planner found of the frames before it.
    bool leadFits(int index) const
    {
        if (frames[size_t(index)].timing.shortDelay)
            return false;
        std::uint16_t before = 0;
        for (int j = index - 1; j >= 0; --j) {
            if (superseded(j))
                continue;
            const FrameSlot& slot = frames[size_t(j)];
            before = addDelays(before, slot.timing.delayCs);
            if (!slot.plannedUnchanged)
                return before >= 2 * kMinDelayCs;
        }
        return false;
    }

    // Owned by whichever worker is planning (`planning`), in frame order.
    OverlayPlanner planner;
    int plannedCount = 0;
    bool planning = false;
    bool finishing = false; // no frame comes after the last one added

    // Owned by whichever worker is sequencing (`sequencing`).
    ShownExactness exactness;
    int sequencedCount = 0;
    bool sequencing = false;

    std::uint16_t carriedDelayCs = 0;
};

FramePipeline::FramePipeline(const GifEncoderOptions& options)
    : options_(options), store_(options.encodedMemoryBytes, options.spillFolder),
      queueFrameLimit_(options.rawQueueFrames > 0 ? options.rawQueueFrames
                                                  : 2 * (options.threads > 0 ? options.threads : availableCores()) + 2)
{
}

FramePipeline::~FramePipeline()
{
    stopWorkers();
    // Each ends once its task is done, cancelled with the recording.
    for (auto& worker : retired_)
        worker.join();
}

void FramePipeline::begin(const GifInfo& info)
{
    std::lock_guard lock(mutex_);
    discardLocked();
    recording_ = std::make_shared<Recording>(++generation_, info);
    store_.clear(generation_);
}

void FramePipeline::discard()
{
    std::lock_guard lock(mutex_);
    discardLocked();
}

// The workers end without being waited for: one busy with a frame of the
// discarded recording ends when that task is done, which may take a while
// for a large frame, and the caller (a recording's start, on the GUI thread)
// goes on meanwhile. Those that ended are joined now, the rest later.
void FramePipeline::stopWorkers()
{
    std::lock_guard lock(mutex_);
    discardLocked();
    ++workerRound_;
    for (auto& worker : workers_)
        retired_.push_back(std::move(worker));
    workers_.clear();
    workAvailable_.notify_all();
    std::erase_if(retired_, [&](std::thread& worker) {
        const auto ended = std::find(endedWorkers_.begin(), endedWorkers_.end(), worker.get_id());
        if (ended == endedWorkers_.end())
            return false;
        endedWorkers_.erase(ended);
        worker.join(); // it holds the lock no more
        return true;
    });
}

bool FramePipeline::add(const FrameInfo& info, const RawFrame& frame, Room room)
{
    std::unique_lock lock(mutex_);
    if (!recording_ || recording_->failedAt >= 0 || frame.isNull() || frame.width != recording_->info.width
        || frame.height != recording_->info.height)
        return false;
    startWorkersLocked();
    // Bounded queue: wait while the frames not yet encoded fill it (one
    // frame always fits, however large).
    if (room == Room::WaitFor) {
        const std::shared_ptr<Recording> recording = recording_;
        spaceAvailable_.wait(lock, [&] {
            return recording_ != recording || recording->failedAt >= 0 || roomForLocked(frame.byteCount());
        });
        if (recording_ != recording || recording->failedAt >= 0)
            return false;
    }

    Recording& rec = *recording_;
    FrameSlot slot;
    slot.timing.delayCs = addDelays(rec.carriedDelayCs, info.delay);
    slot.quick = info.quick;
    slot.timing.shortDelay = slot.timing.delayCs < kMinDelayCs;
    slot.frame = frame;
    // A short frame is merged into the next one if one comes, which carries
    // its delay (and is planned against the same picture).
    rec.carriedDelayCs = slot.timing.shortDelay ? slot.timing.delayCs : 0;
    rec.frames.push_back(std::move(slot));
    queuedBytes_ += frame.byteCount();
    ++queuedFrames_;
    analyseQueue_.push_back({recording_, int(rec.frames.size()) - 1, true});
    lock.unlock();
    workAvailable_.notify_one();
    return true;
}

void FramePipeline::endFrames()
{
    std::lock_guard lock(mutex_);
    endFramesLocked();
}

void FramePipeline::endFramesLocked()
{
    if (!recording_ || recording_->finishing)
        return;
    // The last frames are planned without frames after them.
    recording_->finishing = true;
    analyseQueue_.push_back({recording_, 0, true});
    startWorkersLocked();
    workAvailable_.notify_one();
}

bool FramePipeline::hasRoom() const
{
    std::lock_guard lock(mutex_);
    return !recording_ || recording_->failedAt >= 0
           || roomForLocked(qint64(recording_->info.width) * recording_->info.height * 4);
}

bool FramePipeline::isBehind() const
{
    std::lock_guard lock(mutex_);
    return recording_ && recording_->failedAt < 0 && queuedFrames_ - lookaheadHeldLocked() > 0;
}

int FramePipeline::lookaheadHeldLocked() const
{
    if (!recording_)
        return 0;
    return std::clamp(int(recording_->frames.size()) - recording_->plannedCount, 0, OverlayPlanner::kLookahead);
}

// One frame always fits, however large. Past a few frames per worker a
// longer queue only holds more memory: the workers are as busy either way.
bool FramePipeline::roomForLocked(qint64 bytes) const
{
    // The frames the planner waits for to look ahead do not count: without
    // them no frame before them could go on. Nor, in number, do the frames
    // that were parked until the first frame's palette was known: no worker
    // can take them up meanwhile, so more may come in and be planned and
    // diffed while the first frame is analysed (their bytes still count).
    const int waiting = lookaheadHeldLocked();
    const int parked = recording_ ? recording_->waitedForGlobal : 0;
    const int frames = queuedFrames_ - waiting - parked;
    const qint64 queued = queuedBytes_ - qint64(waiting) * bytes;
    return frames <= 0 || (queued + bytes <= options_.rawQueueBytes && frames < queueFrameLimit_);
}

std::optional<FinishedAnimation> FramePipeline::finish()
{
    std::unique_lock lock(mutex_);
    const std::shared_ptr<Recording> recording = recording_;
    endFramesLocked();
    encodedAll_.wait(lock, [&] { return recording_ != recording || !recording || writableLocked(*recording); });
    if (!recording || recording_ != recording)
        return std::nullopt;
    FinishedAnimation out;
    out.info = recording->info;
    out.global = recording->global;
    int count = int(recording->frames.size());
    if (recording->failedAt >= 0) {
        count = recording->failedAt;
        // Short frames just before the failed one gave way to it and may
        // have no image of their own.
        while (count > 0 && recording->frames[size_t(count) - 1].timing.shortDelay
               && recording->frames[size_t(count) - 1].block.isNull())
            --count;
        if (count == 0)
            out.global.reset(); // made by a frame that is not written
    }
    std::vector<FrameTiming> timings;
    timings.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        timings.push_back(recording->frames[size_t(i)].timing);
    for (const WrittenFrame& written : planTimeline(timings)) {
        const FrameSlot& slot = recording->frames[size_t(written.frame)];
        out.frames.push_back({written.delayCs, slot.transparentIndex, slot.overlay, slot.block, slot.leadBlock});
    }
    return out;
}

// After a failure both count only the frames before the failed one, so that
// a wait for the encoder ends once those are done.
int FramePipeline::framesAdded() const
{
    std::lock_guard lock(mutex_);
    if (!recording_)
        return 0;
    return recording_->failedAt >= 0 ? recording_->failedAt : int(recording_->frames.size());
}

int FramePipeline::framesEncoded() const
{
    std::lock_guard lock(mutex_);
    if (!recording_)
        return 0;
    if (recording_->failedAt < 0)
        return recording_->doneCount;
    return int(std::count_if(recording_->frames.begin(), recording_->frames.begin() + recording_->failedAt,
                             [](const FrameSlot& slot) { return slot.step == Step::Done; }));
}

std::optional<Error> FramePipeline::failure() const
{
    std::lock_guard lock(mutex_);
    return recording_ ? recording_->failure : std::nullopt;
}

void FramePipeline::discardLocked()
{
    if (recording_)
        recording_->cancel = true;
    recording_.reset();
    analyseQueue_.clear();
    compressQueue_.clear();
    queuedBytes_ = 0;
    queuedFrames_ = 0;
    store_.clear(++generation_);
    spaceAvailable_.notify_all();
    encodedAll_.notify_all();
}

void FramePipeline::startWorkersLocked()
{
    if (!workers_.empty())
        return;
    const int count = options_.threads > 0 ? options_.threads : availableCores();
    for (int i = 0; i < count; ++i)
        workers_.emplace_back([this, i, round = workerRound_] {
            nameThisThread(QStringLiteral("gif-worker-%1").arg(i));
            lowerThisThreadPriority();
            workLoop(round);
        });
}

void FramePipeline::workLoop(std::uint64_t round)
{
    keepLibrariesSingleThreaded();
    std::unique_lock lock(mutex_);
    for (;;) {
        workAvailable_.wait(lock, [&] {
            return round != workerRound_ || !analyseQueue_.empty() || !compressQueue_.empty()
                   || ownAheadWantedLocked() >= 0;
        });
        if (round != workerRound_) {
            endedWorkers_.push_back(std::this_thread::get_id());
            return;
        }
        if (analyseQueue_.empty() && compressQueue_.empty()) {
            const std::shared_ptr<Recording> recording = recording_;
            const int index = ownAheadWantedLocked();
            try {
                makeOwnAhead(recording, index, lock);
            } catch (...) {
                // The frame's analysis makes it again, and fails there if it must.
                if (!lock.owns_lock())
                    lock.lock();
                FrameSlot& slot = recording->frames[size_t(index)];
                slot.makingOwnAhead = false;
                if (slot.analyseAfterOwn) {
                    slot.analyseAfterOwn = false;
                    analyseQueue_.push_front({recording, index});
                    workAvailable_.notify_one();
                }
            }
            continue;
        }
        // Compression first: it finishes frames and frees their pixels.
        const bool compressing = !compressQueue_.empty();
        std::deque<Task>& queue = compressing ? compressQueue_ : analyseQueue_;
        Task task = std::move(queue.front());
        queue.pop_front();
        // A throw (out of memory, say) fails the recording from this frame
        // on; the worker goes on with the next task.
        try {
            if (compressing)
                compress(task, lock);
            else if (task.plan)
                planLocked(task.recording, lock);
            else
                analyse(task, lock);
        } catch (...) {
            const Error error = Error::fromCurrentException(task.index);
            if (!lock.owns_lock())
                lock.lock();
            failLocked(*task.recording, task.index, error);
        }
    }
}

// A parked frame whose palette of its own an idle worker may make while the
// first frame's palette is not yet known; -1 when there is none.
int FramePipeline::ownAheadWantedLocked() const
{
    if (!recording_ || recording_->globalDecided || recording_->cancel)
        return -1;
    for (const int index : recording_->parked) {
        const FrameSlot& slot = recording_->frames[size_t(index)];
        if (slot.mayTakeGlobal && slot.changes && !slot.ownAheadTried)
            return index;
    }
    return -1;
}

// Work for a worker that would wait for the first frame's palette: what a
// frame that may not fit it then needs. The same whatever that palette is,
// so the files do not depend on which worker came first.
void FramePipeline::makeOwnAhead(const std::shared_ptr<Recording>& recording, int index,
                                 std::unique_lock<std::mutex>& lock)
{
    Recording& rec = *recording;
    FrameSlot& slot = rec.frames[size_t(index)];
    slot.ownAheadTried = true;
    slot.makingOwnAhead = true;
    const FrameChanges& changes = *slot.changes;
    lock.unlock();
    auto own = std::make_unique<IndexedPixels>();
    if (!ownPaletteAhead(changes, quantize_, &rec.cancel, *own))
        own.reset();
    lock.lock();
    slot.ownAhead = std::move(own);
    slot.makingOwnAhead = false;
    if (slot.analyseAfterOwn) {
        slot.analyseAfterOwn = false;
        analyseQueue_.push_front({recording, index});
        workAvailable_.notify_one();
    }
}

// Plans the frames in order as far as their lookahead has come; one worker
// at a time does it, and queues each planned frame for analysis.
void FramePipeline::planLocked(const std::shared_ptr<Recording>& recording, std::unique_lock<std::mutex>& lock)
{
    Recording& rec = *recording;
    if (rec.planning)
        return; // the worker planning picks the new frames up
    rec.planning = true;
    int index = rec.plannedCount;
    try {
        for (; index < int(rec.frames.size()) && !rec.cancel && !rec.dropped(index); index = rec.plannedCount) {
            const int available = int(rec.frames.size()) - index - 1;
            if (available < OverlayPlanner::kLookahead && !rec.finishing)
                break;
            FrameSlot& slot = rec.frames[size_t(index)];
            // A short frame ahead is not taken as written: whether it is
            // depends on frames not yet added. Nor is a short last frame
            // (planned once no frame follows, for a save) taken as the
            // picture beneath the frames that may still come after it.
            const bool superseded = rec.superseded(index);
            const PlannedFrame current{slot.frame, !superseded, rec.leadFits(index),
                                       slot.timing.shortDelay && !superseded};
            std::vector<PlannedFrame> next;
            for (int j = index + 1; j < int(rec.frames.size()) && j <= index + OverlayPlanner::kLookahead; ++j)
                next.push_back({rec.frames[size_t(j)].frame, !rec.frames[size_t(j)].timing.shortDelay, true});
            lock.unlock();
            OverlayPlan plan = rec.planner.plan(current, next);
            lock.lock();
            slot.previous = std::move(plan.reference);
            slot.overlay = plan.overlay;
            slot.afterOverlay = plan.afterOverlay;
            slot.forceBlock = plan.forceBlock;
            slot.plannedUnchanged = plan.unchanged;
            slot.leadRect = plan.leadRect;
            slot.lead = std::move(plan.lead);
            slot.step = Step::Analyse;
            ++rec.plannedCount;
            analyseQueue_.push_back({recording, index});
            workAvailable_.notify_one();
        }
    } catch (...) {
        const Error error = Error::fromCurrentException(index);
        if (!lock.owns_lock())
            lock.lock();
        failLocked(rec, index, error);
    }
    rec.planning = false;
}

// A frame that needs the first frame's palette before it can be analysed:
// analysed again at once if the palette came meanwhile, else parked until it
// comes. A parked frame leaves room for one more in number.
void FramePipeline::waitForGlobalLocked(const Task& task)
{
    Recording& rec = *task.recording;
    FrameSlot& slot = rec.frames[size_t(task.index)];
    if (rec.globalDecided) {
        analyseQueue_.push_front(task);
        return;
    }
    rec.parked.push_back(task.index);
    if (!slot.waitedForGlobal) {
        slot.waitedForGlobal = true;
        ++rec.waitedForGlobal;
    }
    spaceAvailable_.notify_all();
    if (slot.mayTakeGlobal)
        workAvailable_.notify_one(); // an idle worker may make its own palette meanwhile
}

void FramePipeline::analyse(const Task& task, std::unique_lock<std::mutex>& lock)
{
    Recording& rec = *task.recording;
    FrameSlot& slot = rec.frames[size_t(task.index)];
    if (slot.makingOwnAhead) {
        slot.analyseAfterOwn = true; // queued again once it is made
        return;
    }
    const bool skip = rec.cancel || rec.superseded(task.index) || rec.dropped(task.index);
    const bool first = slot.previous.isNull();
    const bool ownsGlobal = first && !slot.timing.shortDelay;
    // A block the planner asks for whatever changed needs the full path.
    const bool quick = slot.quick && !first && !slot.forceBlock;
    const std::shared_ptr<const GlobalPalette> global = rec.global;
    const bool globalDecided = rec.globalDecided;
    const std::shared_ptr<const QuickPalette> quickPalette = rec.quickPalette;
    std::unique_ptr<FrameChanges> changes = std::move(slot.changes);
    std::unique_ptr<IndexedPixels> ownAhead = std::move(slot.ownAhead);
    lock.unlock();

    std::unique_ptr<AnalysedFrame> analysed;
    std::shared_ptr<const GlobalPalette> madeGlobal;
    std::shared_ptr<const QuickPalette> madeQuick;
    if (!skip && quick && !globalDecided) {
        // It takes the first frame's palette: it waits for it, as the
        // frames that may take it in full do.
        lock.lock();
        waitForGlobalLocked(task);
        return;
    }
    if (!skip && quick) {
        if (options_.beforeAnalysis)
            options_.beforeAnalysis(task.index);
        analysed = std::make_unique<AnalysedFrame>();
        analyseQuickly(slot.frame, &slot.previous, quickPalette.get(), *analysed);
    } else if (!skip) {
        if (options_.beforeAnalysis)
            options_.beforeAnalysis(task.index);
        if (!changes) {
            changes = std::make_unique<FrameChanges>();
            findChanges(slot.frame, first ? nullptr : &slot.previous, *changes);
            if (slot.forceBlock && changes->unchanged)
                keepOnePixel(*changes);
        }
        // Small changes keep a palette of their own (one fitted to a few
        // pixels beats one made for a whole screen). An overlay, which the
        // viewer takes off with the next frame, gets no more colours than
        // keep the picture it shows in about as faithful as the first frame
        // (see overlayErrorBudget); a change that stays gets
        // a full table, since its error stays on the screen. Large changes
        // may take the first frame's palette. Those that depend on that
        // palette wait for it.
        const bool lossy = !first && !changes->unchanged && !changes->fitsExactly();
        const bool small = changes->rect.area() * kSmallChangeShare <= qsizetype(rec.info.width) * rec.info.height;
        const bool considerGlobal = lossy && !small;
        const bool fewerColours = lossy && small && slot.overlay;
        if ((considerGlobal || fewerColours) && !globalDecided) {
            lock.lock();
            slot.changes = std::move(changes);
            slot.mayTakeGlobal = considerGlobal;
            waitForGlobalLocked(task);
            return;
        }
        analysed = std::make_unique<AnalysedFrame>();
        const double errorBudget =
            fewerColours && global ? overlayErrorBudget(global->meanError, changes->rect, rec.info) : 0.0;
        const bool ok = analyseChanges(*changes, quantize_, first, considerGlobal ? global.get() : nullptr, &rec.cancel,
                                       *analysed, errorBudget, ownAhead.get());
        if (!ok)
            analysed.reset();
        else if (ownsGlobal)
            madeGlobal = makeGlobalPalette(*analysed, *changes);
        if (madeGlobal)
            madeQuick = std::make_shared<QuickPalette>(madeGlobal);
        changes.reset();
    }
    lock.lock();
    if (ownsGlobal) {
        // Decided, even if the analysis gave nothing (cancelled): the parked
        // frames then go on with palettes of their own.
        rec.global = madeGlobal;
        rec.quickPalette = madeQuick;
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
void FramePipeline::sequenceLocked(const std::shared_ptr<Recording>& recording, std::unique_lock<std::mutex>& lock)
{
    Recording& rec = *recording;
    if (rec.sequencing)
        return;
    rec.sequencing = true;
    int index = rec.sequencedCount;
    try {
        for (;
             index < int(rec.frames.size()) && rec.frames[size_t(index)].step == Step::Sequence && !rec.dropped(index);
             index = rec.sequencedCount) {
            FrameSlot& slot = rec.frames[size_t(index)];
            const bool written = slot.analysed && !slot.analysed->unchanged;
            const bool shortDelay = slot.timing.shortDelay;
            lock.unlock();
            if (written) {
                rec.exactness.markShown(*slot.analysed);
                // A short frame is only shown if nothing follows; an overlay
                // is taken off again.
                if (!shortDelay && !slot.overlay)
                    rec.exactness.record(*slot.analysed);
                if (!slot.lead.empty())
                    rec.exactness.forget(slot.leadRect, slot.lead);
            }
            lock.lock();
            if (written && !rec.cancel) {
                compressQueue_.push_back({recording, index});
                slot.step = Step::Compress;
                workAvailable_.notify_one();
            } else {
                slot.timing.unchanged = slot.analysed && slot.analysed->unchanged;
                finishLocked(rec, index);
            }
            ++rec.sequencedCount;
        }
    } catch (...) {
        // The frame being sequenced fails, not the task that got here.
        const Error error = Error::fromCurrentException(index);
        if (!lock.owns_lock())
            lock.lock();
        failLocked(rec, index, error);
    }
    rec.sequencing = false;
}

void FramePipeline::compress(const Task& task, std::unique_lock<std::mutex>& lock)
{
    Recording& rec = *task.recording;
    FrameSlot& slot = rec.frames[size_t(task.index)];
    if (rec.cancel || rec.superseded(task.index) || rec.dropped(task.index)) {
        finishLocked(rec, task.index);
        return;
    }
    const std::shared_ptr<const GlobalPalette> global = rec.global;
    const bool ownsGlobal = rec.globalOwner == task.index;
    const int maxParts = rec.maxParts(task.index);
    lock.unlock();
    ImageBlock block = buildImageBlock(*slot.analysed, slot.frame, global.get(), ownsGlobal, maxParts);
    if (!slot.lead.empty()) {
        const ImageBlock lead = buildLeadBlock(slot.leadRect, slot.lead, quantize_, global.get(), &rec.cancel);
        appendGraphicControl(block.lead, kMinDelayCs, lead.transparentIndex);
        block.lead.insert(block.lead.end(), lead.bytes.begin(), lead.bytes.end());
        block.leadParts = 1;
    }
    EncodedStore::Ref ref = store_.put(rec.generation, std::move(block.bytes));
    EncodedStore::Ref lead;
    if (block.leadParts > 0)
        lead = store_.put(rec.generation, std::move(block.lead));
    lock.lock();
    slot.transparentIndex = block.transparentIndex;
    slot.lead.clear();
    slot.lead.shrink_to_fit();
    slot.block = std::move(ref);
    slot.leadBlock = std::move(lead);
    slot.timing.leadCs = std::uint16_t(block.leadParts * kMinDelayCs);
    finishLocked(rec, task.index);
}

void FramePipeline::finishLocked(Recording& rec, int index)
{
    FrameSlot& slot = rec.frames[size_t(index)];
    if (slot.step == Step::Done)
        return;
    const bool current = recording_.get() == &rec;
    if (current) {
        queuedBytes_ -= slot.frame.byteCount();
        --queuedFrames_;
    }
    slot.step = Step::Done;
    if (slot.waitedForGlobal) {
        slot.waitedForGlobal = false;
        --rec.waitedForGlobal;
    }
    slot.changes.reset();
    slot.ownAhead.reset();
    slot.analysed.reset();
    slot.frame = {};
    slot.previous = {};
    ++rec.doneCount;
    if (current) {
        spaceAvailable_.notify_all();
        if (writableLocked(rec))
            encodedAll_.notify_all();
    }
}

void FramePipeline::failLocked(Recording& rec, int index, const Error& error)
{
    if (rec.failedAt >= 0 && rec.failedAt <= index)
        return;
    rec.failedAt = index;
    rec.failure = error;
    // add() and finish() may be waiting for frames that are now dropped.
    spaceAvailable_.notify_all();
    encodedAll_.notify_all();
}

// Every frame that finish() gives is done.
bool FramePipeline::writableLocked(const Recording& rec)
{
    if (rec.failedAt < 0)
        return rec.doneCount == int(rec.frames.size());
    for (int i = 0; i < rec.failedAt; ++i)
        if (rec.frames[size_t(i)].step != Step::Done)
            return false;
    return true;
}

} // namespace gif

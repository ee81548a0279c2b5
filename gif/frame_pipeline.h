// FramePipeline: the worker pool that encodes the frames of a recording.
//
// Each frame goes through four steps:
//  1. planning (one worker at a time, in frame order, once the planner can
//     look OverlayPlanner::kLookahead frames ahead or no frame follows):
//     whether the frame is an overlay the viewer takes back by itself, and
//     the picture it is diffed against;
//  2. analysis (any worker, in parallel): the rectangle of pixels that
//     changed against that picture, and their palette indices, exact or
//     through libimagequant;
//  3. sequencing (in frame order, cheap): which still pixels the viewer
//     shows exactly;
//  4. compression (any worker, in parallel): colour table choice and LZW.
//
// Diffing against raw frames, not against what the viewer shows after a
// lossy frame, keeps the frames independent of each other, and it keeps
// still areas exact: a pixel that did not change is never given a new
// value, so it keeps whatever the viewer shows and never flickers. Where the
// viewer shows a still pixel with its true colour, step 4 may write that
// colour instead of "transparent" when it compresses better.
//
// The planner holds back the last frames added until it can look past
// them: endFrames() (which finish() calls itself) tells it none follow.
#pragma once

#include "gif/encoded_store.h"
#include "gif/frame_analysis.h"
#include "gif/encoder.h"
#include "gif/error.h"
#include "gif/raw_frame.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace gif {

struct Recording;

// What writing the file needs once every frame is encoded.
struct FinishedAnimation {
    struct Frame {
        std::uint16_t delayCs = 0;
        int transparentIndex = -1;
        bool overlay = false; // taken off the screen before the next frame is drawn
        EncodedStore::Ref block;
        EncodedStore::Ref lead; // parts shown ahead of it, with their own controls; may be null
    };
    GifInfo info;
    std::shared_ptr<const GlobalPalette> global;
    std::vector<Frame> frames;
};

class FramePipeline {
public:
    explicit FramePipeline(const GifEncoderOptions& options);
    ~FramePipeline();

    // Starts a new animation, dropping the previous one.
    void begin(const GifInfo& info);
    // Drops the animation: queued frames, encoded frames, and the results of
    // frames still being worked on when they come in.
    void discard();
    // discard(), and the worker threads end, each once its task is done,
    // without a wait for them (they start again when needed).
    void stopWorkers();

    // Whether add() waits while the frames not yet encoded fill the queue,
    // or takes the frame beyond the queue's limit.
    enum class Room { WaitFor, Exceed };
    // Queues a frame shown for `info.delay`. False when no animation was
    // begun, the frame has another size than the animation, or the animation
    // failed.
    bool add(const FrameInfo& info, const RawFrame& frame, Room room);
    // True when add() would take a frame of the animation's size without
    // waiting (also when it would refuse it at once).
    bool hasRoom() const;
    // True while frames besides those the planner holds back to look ahead
    // are not yet encoded.
    bool isBehind() const;
    // No frame follows the ones added: the ones held back for the planner's
    // lookahead go on (frames added later are still taken).
    void endFrames();

    // Waits for every frame added so far, then gives the frames to write in
    // order with their delays. Nothing when no animation was begun. After a
    // failure: the frames before the one that failed.
    std::optional<FinishedAnimation> finish();
    bool copyBlock(const EncodedStore::Ref& block, const EncodedStore::Sink& out) { return store_.copyTo(block, out); }
    const EncodedStore& store() const { return store_; }

    // After a failure: the frames before the failed one.
    int framesAdded() const;
    int framesEncoded() const;
    // Why work on the current animation failed; nothing while it has not.
    std::optional<Error> failure() const;

private:
    struct Task {
        std::shared_ptr<Recording> recording;
        int index = 0;
        bool plan = false; // plan the recording's frames as far as they have come
    };

    void discardLocked();
    void endFramesLocked();
    void startWorkersLocked();
    void workLoop(std::uint64_t round);
    void planLocked(const std::shared_ptr<Recording>& recording, std::unique_lock<std::mutex>& lock);
    void analyse(const Task& task, std::unique_lock<std::mutex>& lock);
    void waitForGlobalLocked(const Task& task);
    int ownAheadWantedLocked() const;
    void makeOwnAhead(const std::shared_ptr<Recording>& recording, int index, std::unique_lock<std::mutex>& lock);
    void sequenceLocked(const std::shared_ptr<Recording>& recording, std::unique_lock<std::mutex>& lock);
    void compress(const Task& task, std::unique_lock<std::mutex>& lock);
    void finishLocked(Recording& rec, int index);
    void failLocked(Recording& rec, int index, const Error& error);
    static bool writableLocked(const Recording& rec);

    const GifEncoderOptions options_;
    const QuantizeSettings quantize_;
    EncodedStore store_;

    mutable std::mutex mutex_;
    std::condition_variable workAvailable_;
    std::condition_variable spaceAvailable_;
    std::condition_variable encodedAll_;
    std::vector<std::thread> workers_;
    // Workers of an earlier round end; stopWorkers() starts a new one. The
    // ended ones are joined by the next stopWorkers() or the destructor.
    std::uint64_t workerRound_ = 0;
    std::vector<std::thread> retired_;
    std::vector<std::thread::id> endedWorkers_;

    std::uint64_t generation_ = 0;
    std::shared_ptr<Recording> recording_;
    std::deque<Task> analyseQueue_;
    std::deque<Task> compressQueue_;
    // Whether a frame of `bytes` fits beside the raw frames not yet encoded.
    bool roomForLocked(qint64 bytes) const;
    // The frames the planner holds back to look ahead past them.
    int lookaheadHeldLocked() const;

    qint64 queuedBytes_ = 0; // raw frames not yet encoded
    int queuedFrames_ = 0;   // and their count
    const int queueFrameLimit_;
};

} // namespace gif

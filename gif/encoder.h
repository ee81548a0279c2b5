// gif::Encoder: collects the frames of one recording and writes them as one
// GIF89a file. Frames are diffed, reduced to palettes and LZW-coded on a pool
// of worker threads while the recording goes on.
#pragma once

#include "gif/error.h"
#include "gif/raw_frame.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

// The animation header.
struct GifInfo {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::int32_t loop = 0; // 1: repeat endlessly, 0: play once
    QString comment;
};

// One frame's settings.
struct FrameInfo {
    std::uint16_t delay = 0; // hundredths of a second
    // Encode it the cheap way (see gif/quick_analysis.h): for a caller that
    // has more frames than the workers follow and would rather keep more of
    // them. The first frame is always encoded in full.
    bool quick = false;
};

namespace gif {

// Viewers play a delay of 0 or 1 hundredths as 10, so no frame is written
// with less than this: shorter frames are merged into the next one.
constexpr std::uint16_t kMinDelayCs = 2;

} // namespace gif

// Limits of the encoder; the defaults suit a recording.
struct GifEncoderOptions {
    int threads = 0;                              // worker threads; 0: one per available core
    std::int64_t rawQueueBytes = 96ll << 20;      // raw frames waiting to be encoded; addFrame waits past it
    int rawQueueFrames = 0;                       // and as many frames at most; 0: two per worker and two more
    std::int64_t encodedMemoryBytes = 64ll << 20; // encoded frames held in memory; the rest go to a temporary file
    QString spillFolder;                          // that temporary file's folder; empty: the system's one
    // Tests only: runs on a worker before each frame's analysis with the
    // frame's index; it may throw, as a failing worker would.
    std::function<void(int frame)> beforeAnalysis;
};

namespace gif {

class FramePipeline;

class Encoder {
public:
    explicit Encoder(const GifEncoderOptions& options = {});
    ~Encoder();
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    // Drops the animation held; close() also ends the worker threads (they
    // start again with the next frame) without waiting for one still busy
    // with a frame of the dropped animation: it ends once that is done.
    void reset();
    void close();
    // Starts a new animation with no frames.
    void begin(const GifInfo& info);
    // Appends one frame of the animation's size. The frame's pixels are only
    // read, and kept alive by the frame's own reference. False when the frame
    // is refused (not begun, another size, a null frame, or a failure):
    // nothing was added.
    bool addFrame(const FrameInfo& frameInfo, const RawFrame& frame);
    // As addFrame, but never waits for the workers: when the frames not yet
    // encoded fill the queue, this one is taken beyond its limit. For a
    // caller that must not wait and cannot hold the frame back (the last
    // frame of a recording, the one a write ends with); it keeps the queue
    // bounded by asking hasRoomForFrame() before its other frames.
    bool addFrameWithoutWaiting(const FrameInfo& frameInfo, const RawFrame& frame);
    // True when addFrame would take a frame without waiting for the workers
    // (the frames not yet encoded leave room for one more).
    bool hasRoomForFrame() const;
    // True while the workers have frames to finish besides the last ones,
    // which they hold back to look ahead: a frame added now waits its turn.
    bool isBehind() const;
    // No frame follows the ones added: the last frames, which the encoder
    // holds back to look ahead of the ones before them, are encoded now.
    // writeFile() does it too; a wait for framesEncoded() needs it first.
    // Frames added later are still taken.
    void endFrames();
    // Writes everything added since begin() as one GIF89a file, replacing any
    // file at `path`; the file there is as it was unless this succeeds. The
    // animation held stays as it was. What went wrong otherwise: writeError().
    bool writeFile(const QString& path);
    const std::optional<Error>& writeError() const { return writeError_; }

    // Set once the background work failed on a frame of this animation: from
    // then on addFrame refuses every frame, and writeFile writes the frames
    // before the one that failed. begin() and reset() clear it.
    std::optional<Error> failure() const;

    // Frames added since begin() and frames fully encoded so far. After a
    // failure both count only the frames that writeFile writes.
    int framesAdded() const;
    int framesEncoded() const;
    // Encoded bytes held in memory and in the temporary file, for a look at
    // how a long recording is kept.
    qint64 encodedMemoryBytes() const;
    qint64 spilledBytes() const;

private:
    std::unique_ptr<FramePipeline> pipeline_;
    std::optional<Error> writeError_;
};

} // namespace gif

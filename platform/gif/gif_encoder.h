// The GIF encoder interface the recorder talks to: collects the frames of one
// recording and writes them as one GIF89a file.
#pragma once

#include "platform/picture.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

// The animation header.
struct GifInfo {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::int32_t loop = 0;  // 1: repeat endlessly, 0: play once
    QString comment;
};

// One frame's settings.
struct FrameInfo {
    std::uint16_t delay = 0;  // hundredths of a second
};

class GifEncoder {
public:
    virtual ~GifEncoder() = default;

    // reset() then close() leave the encoder holding nothing of the previous
    // recording.
    virtual bool reset() = 0;
    virtual bool close() = 0;
    // Starts a new animation with no frames.
    virtual bool begin(const GifInfo& info) = 0;
    // Appends one frame (a Picture of width x height pixels). The caller may
    // reuse `frameInfo` and drop `frame` as soon as this returns. False when
    // the frame is refused (not begun, another size, not a picture, or the
    // encoder failed): nothing was added.
    virtual bool addFrame(const FrameInfo& frameInfo, const Picture& frame) = 0;
    // Writes everything added since begin() as one GIF89a file, replacing any
    // file at `path`. The animation held stays as it was. False on any failed
    // write; the file at `path` is then as it was before.
    virtual bool writeFile(const QString& path) = 0;

    // True once the background work failed on a frame of this animation (out
    // of memory, say). From then on addFrame refuses every frame, and
    // writeFile writes the frames before the one that failed. begin() and
    // reset() clear it.
    virtual bool failed() const = 0;
    // What went wrong, for a log; empty unless failed().
    virtual QString failureReason() const = 0;

    // Progress of the background work, for a save that waits on it:
    // frames added since begin() and frames fully encoded so far. After a
    // failure both count only the frames that writeFile writes.
    virtual int framesAdded() const = 0;
    virtual int framesEncoded() const = 0;
};

// Limits of the real encoder; the defaults suit a recording.
struct GifEncoderOptions {
    int threads = 0;                                // worker threads; 0: one per available core
    std::int64_t rawQueueBytes = 256ll << 20;       // raw frames waiting to be encoded; addFrame waits past it
    std::int64_t encodedMemoryBytes = 256ll << 20;  // encoded frames held in memory; the rest go to a temporary file
    QString spillFolder;                            // that temporary file's folder; empty: the system's one
    // Tests only: runs on a worker before each frame's analysis with the
    // frame's index; it may throw, as a failing worker would.
    std::function<void(int frame)> beforeAnalysis;
};

// The real encoder (diffing, palette reduction and LZW on a worker pool).
std::unique_ptr<GifEncoder> makeGifEncoder(const GifEncoderOptions& options = {});

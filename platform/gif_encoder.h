// The GIF encoder interface the recorder talks to: collects the frames of one
// recording and writes them as one GIF89a file.
#pragma once

#include "gif/encoder.h"
#include "platform/failure.h"
#include "platform/picture.h"

#include <QString>
#include <memory>
#include <optional>

class GifEncoder {
public:
    virtual ~GifEncoder() = default;

    // reset() then close() leave the encoder holding nothing of the previous
    // recording.
    virtual void reset() = 0;
    virtual void close() = 0;
    // Starts a new animation with no frames.
    virtual void begin(const GifInfo& info) = 0;
    // Appends one frame (a Picture of width x height pixels). The caller may
    // reuse `frameInfo` and drop `frame` as soon as this returns. False when
    // the frame is refused (not begun, another size, not a picture, or the
    // encoder failed): nothing was added.
    virtual bool addFrame(const FrameInfo& frameInfo, const Picture& frame) = 0;
    // As addFrame, but never waits for the background work: with the queue
    // full the frame is taken beyond its limit. The recorder hands every
    // frame this way, on the GUI thread; its ticks ask hasRoomForFrame()
    // first, so only the frame that ends a recording or a write's part of it
    // goes beyond the limit.
    virtual bool addFrameWithoutWaiting(const FrameInfo& frameInfo, const Picture& frame)
    {
        return addFrame(frameInfo, frame);
    }
    // False while addFrame would wait for the background work to catch up
    // (the frames not yet encoded fill its queue).
    virtual bool hasRoomForFrame() const { return true; }
    // True while the background work has frames to finish besides the last
    // ones, which it holds back to look ahead: a frame added now waits its
    // turn. The recorder then hands its frames as quick ones (FrameInfo).
    virtual bool isBehind() const { return false; }
    // No frame follows the ones added (the recording stopped): the encoder
    // may finish the last ones, which it holds back to look ahead.
    virtual void endFrames() {}
    // Writes everything added since begin() as one GIF89a file, replacing any
    // file at `path`. The animation held stays as it was. False on any failed
    // write; the file at `path` is then as it was before, and writeFailure()
    // says why.
    virtual bool writeFile(const QString& path) = 0;
    // Why the last writeFile failed; nothing after one that succeeded.
    virtual std::optional<Failure> writeFailure() const = 0;

    // True once the background work failed on a frame of this animation (out
    // of memory, say). From then on addFrame refuses every frame, and
    // writeFile writes the frames before the one that failed. begin() and
    // reset() clear it.
    virtual bool failed() const = 0;
    // What went wrong; nothing unless failed().
    virtual std::optional<Failure> workFailure() const = 0;

    // Progress of the background work, for a save that waits on it:
    // frames added since begin() and frames fully encoded so far. After a
    // failure both count only the frames that writeFile writes.
    virtual int framesAdded() const = 0;
    virtual int framesEncoded() const = 0;
};

// The real encoder (gif::Encoder), reading our picture format in place.
std::unique_ptr<GifEncoder> makeGifEncoder(const GifEncoderOptions& options = {});

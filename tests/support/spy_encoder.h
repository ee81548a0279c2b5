// An encoder that records what the recorder hands it.
#pragma once

#include "platform/gif_encoder.h"

#include <QStringList>
#include <functional>
#include <vector>

class SpyEncoder : public GifEncoder {
public:
    struct Frame {
        FrameInfo info;
        Picture picture;
    };
    QStringList calls; // "reset", "close", "begin", "addFrame", "writeFile"
    GifInfo info;
    std::vector<Frame> frames;
    std::vector<QString> writtenPaths;
    bool writeSucceeds = true;
    // addFrame refuses every frame (returns false, keeps nothing).
    bool refuseFrames = false;
    // As after a worker failure: failed() is true and frames are refused
    // (reset() and begin() clear it, as they do on the real encoder).
    bool workerFailed = false;
    // As while the background work lags behind: hasRoomForFrame() is false
    // (addFrame still takes frames, as the real one does after a wait).
    bool queueFull = false;
    // Runs at the start of writeFile, with its path.
    std::function<void(const QString& path)> duringWrite;
    // Bytes written by writeFile (a real file, so the preview can read it).
    QByteArray fileBytes = QByteArrayLiteral("GIF89a-spy");

    void reset() override;
    void close() override;
    void begin(const GifInfo& info) override;
    bool addFrame(const FrameInfo& frameInfo, const Picture& frame) override;
    bool hasRoomForFrame() const override { return !queueFull; }
    bool writeFile(const QString& path) override;
    // A failed write says it could not write the file.
    std::optional<Failure> writeFailure() const override { return writeFailure_; }
    int framesAdded() const override { return int(frames.size()); }
    int framesEncoded() const override { return int(frames.size()); }
    bool failed() const override { return workerFailed; }
    std::optional<Failure> workFailure() const override
    {
        return workerFailed ? std::optional<Failure>(Failure{Failure::Cause::OutOfMemory, {}, 2, {}}) : std::nullopt;
    }

private:
    std::optional<Failure> writeFailure_;
};

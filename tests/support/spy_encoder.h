// An encoder that records what the recorder hands it.
#pragma once

#include "platform/gif/gif_encoder.h"

#include <QStringList>
#include <vector>

class SpyEncoder : public GifEncoder {
public:
    struct Frame {
        FrameInfo info;
        Picture picture;
    };
    QStringList calls;  // "reset", "close", "begin", "addFrame", "writeFile"
    GifInfo info;
    std::vector<Frame> frames;
    std::vector<QString> writtenPaths;
    bool writeSucceeds = true;
    // Frames refused from the one at this index on (-1: none refused).
    int refuseFromFrame = -1;
    // Bytes written by writeFile (a real file, so the preview can read it).
    QByteArray fileBytes = QByteArrayLiteral("GIF89a-spy");

    bool reset() override;
    bool close() override;
    bool begin(const GifInfo& info) override;
    bool addFrame(const FrameInfo& frameInfo, const Picture& frame) override;
    bool writeFile(const QString& path) override;
    int framesAdded() const override { return int(frames.size()); }
    int framesEncoded() const override { return int(frames.size()); }
};

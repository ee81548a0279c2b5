// The image watermark as last decoded, with the file bytes it came from:
// while the file's bytes stay the same it is not decoded again for every
// frame.
#pragma once

#include "platform/picture.h"

#include <QByteArray>

class WatermarkImageCache {
public:
    WatermarkImageCache() = default;
    WatermarkImageCache(const WatermarkImageCache&) = delete;
    WatermarkImageCache& operator=(const WatermarkImageCache&) = delete;
    ~WatermarkImageCache() { release(); }

    // The picture the file's `bytes` decode to; decoded again only when they
    // differ from the last ones.
    const PictureHandle& picture(const QByteArray& bytes);

    // Drops the decoded picture and the bytes it came from.
    void release();

    bool isNull() const { return picture_.isNull(); }

private:
    QByteArray bytes_;
    PictureHandle picture_;
};

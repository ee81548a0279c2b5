/*
 * Keeps one decoded picture together with its source bytes, which serve as the cache key.
 */
#include "core/watermark_image_cache.h"

const PictureHandle& WatermarkImageCache::picture(const QByteArray& bytes)
{
    if (bytes != bytes_) {
        unloadPicture(picture_);
        picture_ = loadPicture(bytes);
        // Noted whatever loadPicture returned, so the same bytes are not decoded again on the next
        // call.
        bytes_ = bytes;
    }
    return picture_;
}

void WatermarkImageCache::release()
{
    // Were the bytes kept, the next call with them would match and return the unloaded picture.
    bytes_.clear();
    unloadPicture(picture_);
}

// Reads rectangles of the root window's pixels: through a MIT-SHM segment
// that is kept between calls, or with a plain GetImage where shared memory is
// missing (a remote display).
#pragma once

#include <xcb/xcb.h>
#include <xcb/shm.h>

#include <QtGlobal>
#include <cstddef>

#include "platform/x11/xcb_util.h"

namespace x11 {

class RootCapture {
public:
    RootCapture(xcb_connection_t* connection, xcb_screen_t* screen);
    ~RootCapture();
    RootCapture(const RootCapture&) = delete;
    RootCapture& operator=(const RootCapture&) = delete;

    // True when the root's pixels are 32-bit words 0x..RRGGBB in host order,
    // the only layout read here.
    bool supported() const { return supported_; }

    // Makes the shared segment fit `width` x `height` pixels exactly (it is
    // made anew when the size differs).
    void fitSegment(int width, int height);

    // Reads the rectangle (root coordinates, inside the root). The pixels
    // stay valid until the next call; null on failure. `strideBytes` is the
    // distance between rows.
    const quint32* grab(int x, int y, int width, int height, qsizetype& strideBytes);

    bool usesSharedMemory() const { return segmentAddress_ != nullptr; }

private:
    bool makeSegment(std::size_t bytes);
    void dropSegment();
    const quint32* grabShared(int x, int y, int width, int height, qsizetype& strideBytes);
    const quint32* grabPlain(int x, int y, int width, int height, qsizetype& strideBytes);

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    bool supported_ = false;
    bool shmAvailable_ = false;
    xcb_shm_seg_t segment_ = 0;
    void* segmentAddress_ = nullptr;
    std::size_t segmentBytes_ = 0;
    Owned<xcb_get_image_reply_t> plainReply_;
};

} // namespace x11

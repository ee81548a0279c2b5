// Reads rectangles of the root window's pixels: through two MIT-SHM segments
// that are kept between calls (one holds the previous whole screen while the
// other takes the next), or with a plain GetImage where shared memory is
// missing (a remote display).
#pragma once

#include "platform/x11/xcb_util.h"

#include <QtGlobal>
#include <array>
#include <cstddef>
#include <xcb/shm.h>
#include <xcb/xcb.h>

namespace x11 {

class RootCapture {
public:
    static constexpr int kSlots = 2;

    RootCapture(xcb_connection_t* connection, xcb_screen_t* screen);
    ~RootCapture();
    RootCapture(const RootCapture&) = delete;
    RootCapture& operator=(const RootCapture&) = delete;

    // True when the root's pixels are 32-bit words 0x..RRGGBB in host order,
    // the only layout read here.
    bool supported() const { return supported_; }

    // Makes the shared segments fit `width` x `height` pixels exactly (they
    // are made anew when the size differs, and their content is lost).
    void fitSegments(int width, int height);
    // True when both segments exist (else every grab is a plain GetImage).
    bool usesSharedMemory() const { return slots_[0].address && slots_[1].address; }

    // Reads the rectangle (root coordinates, inside the root) into segment
    // `slot`, or with GetImage when it does not fit. The pixels stay valid
    // until that slot (or, for GetImage, any grab) is used again; null on
    // failure. `strideBytes` is the distance between rows.
    const quint32* grab(int x, int y, int width, int height, int slot, qsizetype& strideBytes);

    // The start of a segment's pixels (null without shared memory).
    const quint32* slotPixels(int slot) const { return static_cast<const quint32*>(slots_[size_t(slot)].address); }

private:
    struct Segment {
        xcb_shm_seg_t id = 0;
        void* address = nullptr;
    };
    bool makeSegment(Segment& segment, std::size_t bytes);
    void dropSegments();
    const quint32* grabPlain(int x, int y, int width, int height, qsizetype& strideBytes);

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    bool supported_ = false;
    bool shmAvailable_ = false;
    std::array<Segment, kSlots> slots_;
    std::size_t segmentBytes_ = 0;
    Owned<xcb_get_image_reply_t> plainReply_;
};

} // namespace x11

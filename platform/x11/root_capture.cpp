/*
 * Sets up and fills the buffers that hold copies of the root window's pixels. The constructor
 * settles once whether the pixel layout can be read and whether the server answers MIT-SHM;
 * fitSegments then creates the segment pair, and grab picks the shared or the plain path for each
 * call. If a segment cannot be made, shared memory stays off for the rest of the object's life and
 * grabs go through GetImage. The pointers handed out refer to memory this object owns, so callers
 * must not free them.
 */
#include "platform/x11/root_capture.h"

#include <sys/ipc.h>
#include <sys/shm.h>

namespace x11 {
namespace {

// Bits per pixel of the server's pixmap format for `depth`; 0 if none.
int bitsPerPixel(const xcb_setup_t* setup, uint8_t depth)
{
    // Depth counts only the meaningful bits: a depth of 24 is often stored in 32-bit units, so the
    // storage size has to be looked up.
    xcb_format_iterator_t it = xcb_setup_pixmap_formats_iterator(setup);
    for (; it.rem; xcb_format_next(&it)) {
        if (it.data->depth == depth)
            return it.data->bits_per_pixel;
    }
    return 0;
}

// The screen names its root visual only by id; the colour masks sit in the visual's record, found
// by searching every depth. Null makes the capture unsupported.
const xcb_visualtype_t* rootVisual(const xcb_screen_t* screen)
{
    xcb_depth_iterator_t depths = xcb_screen_allowed_depths_iterator(screen);
    for (; depths.rem; xcb_depth_next(&depths)) {
        xcb_visualtype_iterator_t visuals = xcb_depth_visuals_iterator(depths.data);
        for (; visuals.rem; xcb_visualtype_next(&visuals)) {
            if (visuals.data->visual_id == screen->root_visual)
                return visuals.data;
        }
    }
    return nullptr;
}

} // namespace

RootCapture::RootCapture(xcb_connection_t* connection, xcb_screen_t* screen)
    : connection_(connection), root_(screen->root)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const xcb_visualtype_t* visual = rootVisual(screen);
    const bool hostLittleEndian = Q_BYTE_ORDER == Q_LITTLE_ENDIAN;
    const bool serverLittleEndian = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    // Words are read without swapping or shifting, so byte order and masks must both match:
    // 0x00112233 has to mean red 0x11, green 0x22, blue 0x33.
    supported_ = (screen->root_depth == 24 || screen->root_depth == 32) && bitsPerPixel(setup, screen->root_depth) == 32
                 && hostLittleEndian == serverLittleEndian && visual && visual->red_mask == 0xFF0000u
                 && visual->green_mask == 0xFF00u && visual->blue_mask == 0xFFu;

    // A reply proves only that the extension answers; whether the server can reach this machine's
    // memory shows when makeSegment attaches.
    Owned<xcb_shm_query_version_reply_t> version(
        xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr));
    shmAvailable_ = version != nullptr;
}

RootCapture::~RootCapture()
{
    dropSegments();
}

// Writes `segment` only on full success, so after a failure its address stays null and
// dropSegments skips it.
bool RootCapture::makeSegment(Segment& segment, std::size_t bytes)
{
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0)
        return false;
    void* address = shmat(id, nullptr, 0);
    // shmat reports failure as -1, not as null.
    if (address == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return false;
    }
    const xcb_shm_seg_t name = xcb_generate_id(connection_);
    // The check waits for the server's answer, so its attach is finished before the id is marked
    // for removal below.
    Owned<xcb_generic_error_t> error(
        xcb_request_check(connection_, xcb_shm_attach_checked(connection_, name, uint32_t(id), 0)));
    // Marked for removal at once: it goes away when both sides detach, also
    // if the program dies.
    shmctl(id, IPC_RMID, nullptr);
    // The id is already marked, so detaching the last mapping also frees the memory.
    if (error) {
        shmdt(address);
        return false;
    }
    segment.id = name;
    segment.address = address;
    return true;
}

void RootCapture::dropSegments()
{
    const bool connected = !xcb_connection_has_error(connection_);
    for (Segment& segment : slots_) {
        if (!segment.address)
            continue;
        // On a broken connection no request is sent, but the local mapping is still released.
        if (connected)
            xcb_shm_detach(connection_, segment.id);
        shmdt(segment.address);
        segment = Segment();
    }
    // Detach requests wait in the output buffer; unsent, they would leave the server holding the
    // old memory.
    if (connected)
        xcb_flush(connection_);
    segmentBytes_ = 0;
}

void RootCapture::fitSegments(int width, int height)
{
    const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
    if (!shmAvailable_ || bytes == 0 || bytes == segmentBytes_)
        return;
    dropSegments();
    for (Segment& segment : slots_) {
        // Both segments or none: a failure on the second also drops the first.
        if (!makeSegment(segment, bytes)) {
            // Limits or a remote server: GetImage from now on.
            dropSegments();
            shmAvailable_ = false;
            return;
        }
    }
    segmentBytes_ = bytes;
}

const quint32* RootCapture::grab(int x, int y, int width, int height, int slot, qsizetype& strideBytes)
{
    if (!supported_ || width <= 0 || height <= 0 || slot < 0 || slot >= kSlots)
        return nullptr;
    const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
    const Segment& segment = slots_[size_t(slot)];
    // A smaller rectangle is packed at the segment's start: 100 x 50 takes 20,000 bytes with a
    // stride of 400.
    if (!segment.address || bytes > segmentBytes_)
        return grabPlain(x, y, width, height, strideBytes);

    xcb_generic_error_t* rawError = nullptr;
    Owned<xcb_shm_get_image_reply_t> reply(
        xcb_shm_get_image_reply(connection_,
                                xcb_shm_get_image(connection_, root_, int16_t(x), int16_t(y), uint16_t(width),
                                                  uint16_t(height), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment.id, 0),
                                &rawError));
    Owned<xcb_generic_error_t> error(rawError);
    if (!reply)
        return nullptr;
    // The reply carries no pixels, but its arrival means the server has finished writing them into
    // the segment.
    strideBytes = qsizetype(width) * 4;
    return static_cast<const quint32*>(segment.address);
}

const quint32* RootCapture::grabPlain(int x, int y, int width, int height, qsizetype& strideBytes)
{
    xcb_generic_error_t* rawError = nullptr;
    // Replacing the stored reply frees the previous one, which ends the life of pointers from
    // earlier plain grabs.
    plainReply_.reset(xcb_get_image_reply(connection_,
                                          xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, int16_t(x),
                                                        int16_t(y), uint16_t(width), uint16_t(height), ~0u),
                                          &rawError));
    Owned<xcb_generic_error_t> error(rawError);
    if (!plainReply_)
        return nullptr;
    const int length = xcb_get_image_data_length(plainReply_.get());
    // Too little data would let the caller read past the reply; 10 x 10 pixels need 400 bytes.
    if (qsizetype(length) < qsizetype(width) * height * 4) {
        plainReply_.reset();
        return nullptr;
    }
    strideBytes = qsizetype(width) * 4; // 32-bit pixels are always padded to a whole row
    return reinterpret_cast<const quint32*>(xcb_get_image_data(plainReply_.get()));
}

} // namespace x11

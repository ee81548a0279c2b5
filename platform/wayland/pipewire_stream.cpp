/*
 * Receives a screen-cast video stream and turns its buffers into frames for a sink. Starting
 * builds a loop thread, context, core, registry and stream in that order; from then on PipeWire
 * calls back on that thread. An agreed format fixes the picture size and asks for the metadata
 * that later buffers carry, and each wake-up drains the waiting buffers into at most one delivered
 * frame. The last image, crop and pointer state are kept between wake-ups, so that a pointer move
 * alone can be delivered with the old picture. Stopping takes everything down in reverse, under
 * the loop's lock until the thread itself has to end.
 */
#include "platform/wayland/pipewire_stream.h"

#include "platform/wayland/buffer_picture.h"

#include <pipewire/pipewire.h>
#include <spa/buffer/meta.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <mutex>

namespace {

// Up to this many damage rectangles a buffer; more come as their union
// from the producer.
constexpr int kMaxDamageRects = 16;
// The most buffers the stream may have, all of which one wake-up may find.
constexpr int kMaxBuffers = 16;
// The pointer bitmaps some desktops send are this large; a smaller range
// makes the cursor metadata silently disappear.
constexpr int kMaxCursorSide = 384;

// Bytes for one cursor metadata block: the two headers plus four bytes per pixel. A 64x64 pointer
// needs 16384 bytes of pixels, a 384x384 one 589824.
constexpr uint32_t cursorMetaSize(int width, int height)
{
    return uint32_t(sizeof(spa_meta_cursor) + sizeof(spa_meta_bitmap) + size_t(width) * size_t(height) * 4);
}

// The four formats read here have four bytes per pixel, which the stride and size calculations
// elsewhere rely on. On false, out is left untouched.
bool pixelFormatOf(uint32_t format, StreamPixelFormat& out)
{
    switch (format) {
    case SPA_VIDEO_FORMAT_BGRx:
        out = StreamPixelFormat::Bgrx;
        return true;
    case SPA_VIDEO_FORMAT_BGRA:
        out = StreamPixelFormat::Bgra;
        return true;
    case SPA_VIDEO_FORMAT_RGBx:
        out = StreamPixelFormat::Rgbx;
        return true;
    case SPA_VIDEO_FORMAT_RGBA:
        out = StreamPixelFormat::Rgba;
        return true;
    default:
        return false;
    }
}

// Uses the monotonic clock, so differences between arrival times are not disturbed when the wall
// clock is set.
qint64 steadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The flag makes this safe when several streams start from different threads: the later callers
// wait until the first has finished initialising.
void initPipeWireOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { pw_init(nullptr, nullptr); });
}

QRect regionRect(const spa_region& region)
{
    return QRect(region.position.x, region.position.y, int(region.size.width), int(region.size.height));
}

// The pointer bitmap as ARGB32, or a null image for a format we do not read.
QImage cursorBitmap(const spa_meta_bitmap& bitmap, const uchar* pixels)
{
    StreamPixelFormat format;
    const int width = int(bitmap.size.width), height = int(bitmap.size.height);
    // The bitmap comes from another process, so its sizes are bounded before the image is
    // allocated. A stride shorter than a row would make the rows overlap.
    if (!pixelFormatOf(bitmap.format, format) || width <= 0 || height <= 0 || width > kMaxCursorSide
        || height > kMaxCursorSide || bitmap.stride < width * 4)
        return {};
    QImage image(width, height, QImage::Format_ARGB32);
    const bool swap = format == StreamPixelFormat::Rgbx || format == StreamPixelFormat::Rgba;
    for (int y = 0; y < height; ++y) {
        const auto* from = reinterpret_cast<const uint32_t*>(pixels + qsizetype(y) * bitmap.stride);
        auto* to = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // ARGB32 is a word with blue in its low byte, which is how BGRA bytes read on a
            // little-endian machine. For RGBA, red and blue trade places: bytes 11 22 33 44 read
            // as 0x44332211 and become 0x44112233, while green and alpha stay put.
            const uint32_t p = from[x];
            to[x] = swap ? (p & 0xff00ff00u) | ((p & 0xffu) << 16) | ((p >> 16) & 0xffu) : p;
        }
    }
    return image;
}

} // namespace

// State behind one stream. PipeWire keeps the addresses of the hooks and event tables below while
// they are registered, and passes this object's address as the callbacks' data, so it must not
// move or go away before stop() has removed the listeners.
struct PipeWireStream::Impl {
    pw_thread_loop* loop = nullptr;
    pw_context* context = nullptr;
    pw_core* core = nullptr;
    pw_stream* stream = nullptr;
    pw_registry* registry = nullptr;
    // The node start() was asked for, compared with the ids the registry reports as removed.
    quint32 nodeId = 0;
    spa_hook coreListener{};
    spa_hook registryListener{};
    spa_hook streamListener{};
    pw_core_events coreEvents{};
    pw_stream_events streamEvents{};
    pw_registry_events registryEvents{};
    StreamSink* sink = nullptr;

    // Below: touched on the loop's thread, or by others under its lock.
    StreamPixelFormat pixelFormat = StreamPixelFormat::Bgrx;
    QSize size;
    // Set once the stream has run, so that a later unconnected state can be told from the one it
    // begins in.
    bool streaming = false;
    // Latches after the first reported end; start() clears it.
    bool ended = false;
    // Set by stop() under the lock, so the state changes its own disconnect causes are not
    // reported as an end.
    bool stopping = false;
    // The last delivered picture, sent again when only the pointer changes. While it is null, the
    // next picture counts as changed all over.
    QImage lastImage;
    QRect lastCrop;
    // Carried over from buffer to buffer, because a buffer may bring a new position without
    // repeating the bitmap.
    StreamCursor cursor;
    // Number of the last delivered frame; raised before use, so the first frame after a start has
    // 1.
    quint64 sequence = 0;

    // One failure can show up in several callbacks, such as a core error followed by a state
    // change. The first one to arrive gives the reason and the rest are dropped.
    void end(const QString& reason)
    {
        if (ended || stopping)
            return;
        ended = true;
        sink->streamEnded(reason);
    }

    static void onCoreError(void* data, uint32_t id, int seq, int res, const char* message)
    {
        (void)seq;
        auto* self = static_cast<Impl*>(data);
        // Only errors on the core object end the stream here; the stream's own errors arrive
        // through onStateChanged.
        if (id == PW_ID_CORE)
            self->end(QStringLiteral("PipeWire: %1 (%2)").arg(QString::fromUtf8(message), QString::number(res)));
    }

    // The producer's node going away is how a closed session shows: the
    // stream itself only pauses, unlinked.
    static void onGlobalRemoved(void* data, uint32_t id)
    {
        auto* self = static_cast<Impl*>(data);
        if (id == self->nodeId)
            self->end(QStringLiteral("PipeWire stream: the screen's node was removed"));
    }

    static void onStateChanged(void* data, pw_stream_state old, pw_stream_state state, const char* error)
    {
        (void)old;
        auto* self = static_cast<Impl*>(data);
        if (state == PW_STREAM_STATE_STREAMING)
            self->streaming = true;
        // An error ends the stream in any phase, but an unconnected state only after streaming was
        // seen. Without that condition, the states passed through before the first picture could
        // look like a close.
        if (state == PW_STREAM_STATE_ERROR)
            self->end(QStringLiteral("PipeWire stream: %1")
                          .arg(error ? QString::fromUtf8(error) : QStringLiteral("unknown error")));
        else if (state == PW_STREAM_STATE_UNCONNECTED && self->streaming)
            self->end(QStringLiteral("PipeWire stream: closed by the producer"));
    }

    static void onParamChanged(void* data, uint32_t id, const spa_pod* param)
    {
        auto* self = static_cast<Impl*>(data);
        // A null param means the format was cleared. It is ignored, so the last agreed size stays
        // readable.
        if (id == SPA_PARAM_Format && param)
            self->formatChanged(param);
    }

    static void onProcess(void* data) { static_cast<Impl*>(data)->process(); }

    // Takes the format the two sides agreed on and answers with the buffers and metadata wanted
    // for it. It can run again during a stream, for instance when the captured window is resized.
    void formatChanged(const spa_pod* param)
    {
        uint32_t mediaType = 0, mediaSubtype = 0;
        spa_video_info_raw info{};
        // The order matters: the media types are checked before the raw video fields are parsed,
        // and the parsed format is checked before it is used. Failure at any step ends the stream,
        // as its pixels could not be interpreted.
        if (spa_format_parse(param, &mediaType, &mediaSubtype) < 0 || mediaType != SPA_MEDIA_TYPE_video
            || mediaSubtype != SPA_MEDIA_SUBTYPE_raw || spa_format_video_raw_parse(param, &info) < 0
            || !pixelFormatOf(info.format, pixelFormat) || info.size.width == 0 || info.size.height == 0) {
            end(QStringLiteral("PipeWire stream: a picture format we do not read"));
            return;
        }
        size = QSize(int(info.size.width), int(info.size.height));
        // A new size starts the pictures afresh.
        lastImage = QImage();
        lastCrop = QRect();

        // All five pods are built in this one array and the params point into it, so it has to
        // live until pw_stream_update_params returns. A pod that no longer fits comes back null,
        // so adding params may call for more room.
        uint8_t storage[1024];
        spa_pod_builder builder = SPA_POD_BUILDER_INIT(storage, sizeof storage);
        const spa_pod* params[5];
        // Asks for 4 buffers and accepts 2 to kMaxBuffers, the size of the array process() fills.
        // One block per buffer suits code that reads only the first. Just the two memory types are
        // accepted, since the pixels are read by the CPU.
        params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_buffers,
            SPA_POD_CHOICE_RANGE_Int(4, 2, kMaxBuffers), SPA_PARAM_BUFFERS_blocks, SPA_POD_Int(1),
            SPA_PARAM_BUFFERS_dataType, SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemFd) | (1 << SPA_DATA_MemPtr))));
        params[1] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Header),
            SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_header))));
        // Without this request the buffers would carry no crop, and a window stream would show the
        // whole buffer around the window.
        params[2] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_VideoCrop),
            SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_region))));
        // Room for 16 rectangles is preferred, but a producer that offers as little as one is
        // accepted.
        params[3] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_VideoDamage),
            SPA_PARAM_META_size,
            SPA_POD_CHOICE_RANGE_Int(int(sizeof(spa_meta_region)) * kMaxDamageRects, int(sizeof(spa_meta_region)),
                                     int(sizeof(spa_meta_region)) * kMaxDamageRects)));
        // The default is sized for a 64x64 pointer, while the range runs from 1x1 to
        // kMaxCursorSide squared, so that producers with a fixed larger size still match.
        params[4] = static_cast<const spa_pod*>(
            spa_pod_builder_add_object(&builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type,
                                       SPA_POD_Id(SPA_META_Cursor), SPA_PARAM_META_size,
                                       SPA_POD_CHOICE_RANGE_Int(int(cursorMetaSize(64, 64)), int(cursorMetaSize(1, 1)),
                                                                int(cursorMetaSize(kMaxCursorSide, kMaxCursorSide)))));
        pw_stream_update_params(stream, params, 5);
        // Called after size is stored and the old picture dropped, so the sink hears of the new
        // size before a frame that has it.
        sink->streamFormat(size);
    }

    // The damage of one buffer in buffer coordinates; false when the buffer
    // does not say what changed.
    static bool bufferDamage(spa_buffer* buffer, QList<QRect>& out)
    {
        spa_meta* meta = spa_buffer_find_meta(buffer, SPA_META_VideoDamage);
        if (!meta)
            return false;
        bool any = false;
        spa_meta_region* region;
        spa_meta_for_each(region, meta)
        {
            // The producer fills the array from the front and marks the end with an empty region,
            // so whatever follows is stale.
            if (!spa_meta_region_is_valid(region))
                break;
            out.append(regionRect(region->region));
            any = true;
        }
        // Metadata without a single valid rectangle counts as unknown, not as unchanged; the
        // caller then marks the whole picture as damaged.
        return any;
    }

    // Reads the pointer metadata of one buffer into `cursor`; true when it
    // changed anything.
    bool readCursor(spa_buffer* buffer, QPoint cropOrigin)
    {
        auto* meta =
            static_cast<spa_meta_cursor*>(spa_buffer_find_meta_data(buffer, SPA_META_Cursor, sizeof(spa_meta_cursor)));
        if (!meta)
            return false;
        // Copying is cheap because QImage shares its pixels, and it keeps the old cache key for
        // the comparison at the end.
        const StreamCursor before = cursor;
        cursor.visible = spa_meta_cursor_is_valid(meta);
        if (cursor.visible) {
            // The position comes in buffer coordinates, but the sink sees only the crop. A pointer
            // at (500, 300) with the crop starting at (400, 200) ends up at (100, 100).
            cursor.position = QPoint(meta->position.x, meta->position.y) - cropOrigin;
            // An offset smaller than the cursor header means no bitmap came with this buffer: the
            // pointer only moved, and the earlier image and hotspot stay in force.
            if (meta->bitmap_offset >= sizeof(spa_meta_cursor)) {
                const auto* bitmap = SPA_PTROFF(meta, meta->bitmap_offset, spa_meta_bitmap);
                // A bitmap header without pixel data means the pointer has no picture now, which
                // differs from no bitmap being sent.
                if (bitmap->offset == 0) {
                    cursor.image = QImage();
                } else if (spa_meta_bitmap_is_valid(bitmap) && bitmap->offset >= sizeof(spa_meta_bitmap)) {
                    cursor.image = cursorBitmap(*bitmap, SPA_PTROFF(bitmap, bitmap->offset, const uchar));
                    cursor.hotspot = QPoint(meta->hotspot.x, meta->hotspot.y);
                }
            }
        }
        // Cache keys stand in for comparing pixels. A freshly read bitmap gets a new key, so it
        // counts as a change even if it looks the same; two null images compare equal.
        return cursor.visible != before.visible || cursor.position != before.position
               || cursor.hotspot != before.hotspot || cursor.image.cacheKey() != before.image.cacheKey();
    }

    // Takes every buffer waiting: only the newest picture among them is
    // copied, with the damage of the pictures skipped on the way added to
    // its own.
    void process()
    {
        pw_buffer* buffers[kMaxBuffers];
        int count = 0;
        // Stops at the array's capacity, which is also the most buffers the stream accepts.
        while (count < kMaxBuffers) {
            pw_buffer* buffer = pw_stream_dequeue_buffer(stream);
            if (!buffer)
                break;
            buffers[count++] = buffer;
        }
        // Buffers come out oldest first, so the last match is the newest picture. Say buffers 0
        // and 1 hold pictures and 2 only pointer data: the index becomes 1, the damage of 0 and 1
        // is joined, and the pointer is read from all three.
        int pictureIndex = -1;
        for (int i = 0; i < count; ++i) {
            if (hasPicture(buffers[i]->buffer))
                pictureIndex = i;
        }
        // The crop has to be settled before the cursor is read, since pointer positions are made
        // relative to it. Without a new picture, the one on display still has the previous crop.
        const QRect crop = pictureIndex >= 0 ? cropOf(buffers[pictureIndex]->buffer) : lastCrop;
        bool cursorChanged = false;
        // Goes through the buffers in order, so the newest pointer state wins. The |= does not
        // short-circuit, which matters because readCursor must run for each buffer to keep its
        // state current.
        for (int i = 0; i < count; ++i)
            cursorChanged |= readCursor(buffers[i]->buffer, crop.topLeft());
        if (pictureIndex >= 0) {
            QList<QRect> damage;
            bool damageKnown = true;
            for (int i = 0; i <= pictureIndex; ++i) {
                // One picture with unknown damage makes the sum unknown, even when the other
                // skipped pictures listed theirs.
                if (hasPicture(buffers[i]->buffer))
                    damageKnown &= bufferDamage(buffers[i]->buffer, damage);
            }
            // A pointer change needs no delivery of its own here, as the frame carries the cursor
            // just read.
            deliverPicture(buffers[pictureIndex]->buffer, crop, damageKnown, damage);
        } else if (cursorChanged && !lastImage.isNull()) {
            // A changed cursor implies at least one buffer, so count - 1 is a valid index. The
            // last buffer only supplies the timestamp. With no picture delivered yet there is
            // nothing to show the pointer on, and the state waits in cursor.
            deliver(lastImage, {}, lastCrop, buffers[count - 1]->buffer);
        }
        // Buffers go back only after the copying is done, because the producer may overwrite them
        // from then on. Each dequeued buffer has to be returned, with or without a picture, or the
        // stream would run out.
        for (int i = 0; i < count; ++i)
            pw_stream_queue_buffer(stream, buffers[i]);
    }

    // Tells real pictures from buffers that carry only metadata, such as a pointer move, which
    // have an empty chunk or one flagged as corrupted. Taking those for pictures would deliver
    // stale pixels.
    static bool hasPicture(spa_buffer* buffer)
    {
        const auto* header =
            static_cast<spa_meta_header*>(spa_buffer_find_meta_data(buffer, SPA_META_Header, sizeof(spa_meta_header)));
        if (header && (header->flags & SPA_META_HEADER_FLAG_CORRUPTED))
            return false;
        if (buffer->n_datas < 1)
            return false;
        const spa_data& data = buffer->datas[0];
        return data.data && data.chunk && data.chunk->size > 0 && !(data.chunk->flags & SPA_CHUNK_FLAG_CORRUPTED);
    }

    // The part of the buffer the stream shows.
    QRect cropOf(spa_buffer* buffer) const { return buffer_picture::shownArea(buffer, size); }

    void deliverPicture(spa_buffer* buffer, QRect crop, bool damageKnown, const QList<QRect>& damage)
    {
        bool tooSmall = false;
        QImage image = buffer_picture::copyArea(buffer, size, pixelFormat, crop, &tooSmall);
        // The layout contradicts the agreed format, so the stream ends instead of going on without
        // pictures. A null image for another reason just skips this buffer.
        if (tooSmall) {
            end(QStringLiteral("PipeWire stream: a buffer smaller than its picture"));
            return;
        }
        if (image.isNull())
            return;
        QList<QRect> changed;
        // Listed damage is relative to the previous picture, so it helps only if there is one with
        // the same crop. Otherwise all of it is marked: a crop of 800x600 at (100, 50) gives the
        // rectangle (0, 0) 800x600, in the image's own coordinates.
        if (!damageKnown || lastImage.isNull() || crop != lastCrop)
            changed = {QRect(QPoint(0, 0), crop.size())};
        else
            changed = stream_frame::damageInCrop(damage, crop);
        deliver(std::move(image), std::move(changed), crop, buffer);
    }

    // The single way out to the sink, for new pictures and pointer changes alike, so numbering and
    // the remembered picture stay in step with what was sent.
    void deliver(QImage image, QList<QRect> damage, QRect crop, spa_buffer* buffer)
    {
        StreamFrame frame;
        const auto* header =
            static_cast<spa_meta_header*>(spa_buffer_find_meta_data(buffer, SPA_META_Header, sizeof(spa_meta_header)));
        // A missing or non-positive timestamp becomes 0, so 0 means unknown to the sink.
        frame.presentationNs = header && header->pts > 0 ? header->pts : 0;
        frame.image = std::move(image);
        frame.damage = std::move(damage);
        frame.crop = crop;
        frame.cursor = cursor;
        frame.sequence = ++sequence;
        frame.arrivalNs = steadyNowNs();
        // Shares its pixels with the frame's image, so remembering it costs no second copy.
        lastImage = frame.image;
        lastCrop = crop;
        sink->streamFrame(frame);
    }
};

// Fills the callback tables once for the object's lifetime. The version fields tell PipeWire which
// callbacks a table may hold, and those left null are not called.
PipeWireStream::PipeWireStream() : impl_(std::make_unique<Impl>())
{
    impl_->coreEvents.version = PW_VERSION_CORE_EVENTS;
    impl_->coreEvents.error = &Impl::onCoreError;
    impl_->streamEvents.version = PW_VERSION_STREAM_EVENTS;
    impl_->streamEvents.state_changed = &Impl::onStateChanged;
    impl_->streamEvents.param_changed = &Impl::onParamChanged;
    impl_->streamEvents.process = &Impl::onProcess;
    impl_->registryEvents.version = PW_VERSION_REGISTRY_EVENTS;
    impl_->registryEvents.global_remove = &Impl::onGlobalRemoved;
}

PipeWireStream::~PipeWireStream()
{
    stop();
}

bool PipeWireStream::start(int fd, quint32 nodeId, StreamSink* sink, QString* error)
{
    // Undoes whatever was built so far through stop(), which skips the members that are still
    // null. It must run with the loop unlocked, since stop() waits for the thread to end.
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        stop();
        return false;
    };
    // Checked before fail can be used, because fail would tear down the stream that is running.
    if (impl_->loop) {
        // The running stream goes on.
        if (error)
            *error = QStringLiteral("PipeWire: the stream is already started");
        return false;
    }
    initPipeWireOnce();
    Impl& d = *impl_;
    d.sink = sink;
    d.nodeId = nodeId;
    // Clears what an earlier run left behind, while no loop thread exists that could be reading
    // it.
    d.ended = d.stopping = d.streaming = false;
    d.sequence = 0;
    d.size = QSize();
    d.lastImage = QImage();
    d.cursor = StreamCursor();

    // The core closes the descriptor it is given, so it gets a duplicate. The 3 keeps the copy
    // clear of the standard streams' numbers, and the close-on-exec flag keeps it out of child
    // processes.
    const int ownFd = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    if (ownFd < 0)
        return fail(QStringLiteral("PipeWire: the portal's connection cannot be used"));
    d.loop = pw_thread_loop_new("tamrow-cast", nullptr);
    if (!d.loop) {
        // Until the core takes over the descriptor, each early exit has to close it here.
        close(ownFd);
        return fail(QStringLiteral("PipeWire: no thread for the stream"));
    }
    d.context = pw_context_new(pw_thread_loop_get_loop(d.loop), nullptr, 0);
    if (!d.context) {
        close(ownFd);
        return fail(QStringLiteral("PipeWire: no context"));
    }
    if (pw_thread_loop_start(d.loop) < 0) {
        close(ownFd);
        return fail(QStringLiteral("PipeWire: the stream's thread did not start"));
    }

    // The thread is already running, so the objects are made under its lock. This also holds the
    // callbacks back until the listeners and the stream are in place.
    pw_thread_loop_lock(d.loop);
    // The core owns the descriptor from here on, also when it fails.
    d.core = pw_context_connect_fd(d.context, ownFd, nullptr, 0);
    if (!d.core) {
        pw_thread_loop_unlock(d.loop);
        return fail(QStringLiteral("PipeWire: cannot connect to the portal's remote"));
    }
    pw_core_add_listener(d.core, &d.coreListener, &d.coreEvents, &d);
    d.registry = pw_core_get_registry(d.core, PW_VERSION_REGISTRY, 0);
    // A missing registry is not fatal: the stream still works, and only the notice of the node's
    // removal is lost.
    if (d.registry)
        pw_registry_add_listener(d.registry, &d.registryListener, &d.registryEvents, &d);
    d.stream = pw_stream_new(d.core, "tamrow-screen",
                             pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY, "Capture",
                                               PW_KEY_MEDIA_ROLE, "Screen", nullptr));
    if (!d.stream) {
        pw_thread_loop_unlock(d.loop);
        return fail(QStringLiteral("PipeWire: no stream"));
    }
    pw_stream_add_listener(d.stream, &d.streamListener, &d.streamEvents, &d);

    uint8_t storage[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(storage, sizeof storage);
    spa_rectangle defaultSize{1920, 1080}, minSize{1, 1}, maxSize{16384, 16384};
    // A rate of 0/1 stands for a variable rate, which fits a producer that sends pictures only on
    // change.
    spa_fraction defaultRate{0, 1}, minRate{0, 1}, maxRate{1000, 1};
    // In an enum choice the first value is the default and the alternatives follow, so BGRx
    // appears twice and the count is 5 for four formats.
    const spa_pod* format = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video),
        SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format,
        SPA_POD_CHOICE_ENUM_Id(5, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRA,
                               SPA_VIDEO_FORMAT_RGBx, SPA_VIDEO_FORMAT_RGBA),
        SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&defaultSize, &minSize, &maxSize),
        SPA_FORMAT_VIDEO_framerate, SPA_POD_CHOICE_RANGE_Fraction(&defaultRate, &minRate, &maxRate)));
    // Mapping the buffers is what gives their data blocks a pointer that can be read. The call
    // only begins the connection; the format and any later error arrive in the callbacks.
    const int connected =
        pw_stream_connect(d.stream, PW_DIRECTION_INPUT, nodeId,
                          pw_stream_flags(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS), &format, 1);
    pw_thread_loop_unlock(d.loop);
    if (connected < 0)
        return fail(QStringLiteral("PipeWire: cannot connect to the screen's node %1").arg(nodeId));
    return true;
}

// Takes the objects down in reverse order of creation. It must not run on the loop's own thread,
// which it waits for.
void PipeWireStream::stop()
{
    Impl& d = *impl_;
    if (!d.loop)
        return;
    pw_thread_loop_lock(d.loop);
    // Set before the disconnect, whose state change would otherwise reach the sink as an end of
    // the stream.
    d.stopping = true;
    if (d.stream) {
        pw_stream_disconnect(d.stream);
        spa_hook_remove(&d.streamListener);
        pw_stream_destroy(d.stream);
        d.stream = nullptr;
    }
    if (d.registry) {
        spa_hook_remove(&d.registryListener);
        pw_proxy_destroy(reinterpret_cast<pw_proxy*>(d.registry));
        d.registry = nullptr;
    }
    if (d.core) {
        spa_hook_remove(&d.coreListener);
        pw_core_disconnect(d.core);
        d.core = nullptr;
    }
    // The lock has to be released first: stopping joins the thread, and a thread still waiting for
    // the lock could never finish.
    pw_thread_loop_unlock(d.loop);
    pw_thread_loop_stop(d.loop);
    // The context uses the loop, so it goes after the thread has ended and before the loop is
    // destroyed.
    if (d.context) {
        pw_context_destroy(d.context);
        d.context = nullptr;
    }
    pw_thread_loop_destroy(d.loop);
    // A null loop marks the stream as stopped, which makes a second stop() do nothing and lets
    // start() run again.
    d.loop = nullptr;
    d.sink = nullptr;
    d.lastImage = QImage();
}

QSize PipeWireStream::size() const
{
    Impl& d = *impl_;
    // Without a loop there is no thread to race with, so the size is read directly; after a stop
    // it is still the last agreed one.
    if (!d.loop)
        return d.size;
    pw_thread_loop_lock(d.loop);
    const QSize result = d.size;
    pw_thread_loop_unlock(d.loop);
    return result;
}

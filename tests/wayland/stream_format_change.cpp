// The stream's picture format changing while it runs: a PipeWire video
// source of the test's own, on the session's PipeWire, changes its pixel
// order and size; PipeWireStream follows (the new size is said, and the
// colours stay right in the new order). (A format it does not offer is
// never agreed: the link keeps the last one.)
#include "support/app_fixture.h"
#include "support/cast_support.h"

#include <QDir>
#include <QSize>
#include <gtest/gtest.h>

#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>
#include <spa/utils/result.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

using namespace wayland_test;

namespace {

// A video source node that sends one flat colour whenever asked, in the
// pixel order and size it offers at the time.
class TestSource {
public:
    // The loop's thread runs before the connection is made, so everything after the start happens
    // under the loop's lock. When the connection fails, core_ and stream_ stay null and nodeId_
    // stays SPA_ID_INVALID, which the test sees as a wait for the node that times out.
    TestSource(spa_video_format format, QSize size) : format_(format), size_(size)
    {
        pw_init(nullptr, nullptr);
        loop_ = pw_thread_loop_new("test-source", nullptr);
        context_ = pw_context_new(pw_thread_loop_get_loop(loop_), nullptr, 0);
        pw_thread_loop_start(loop_);
        // The loop's callbacks cannot run until the unlock below, so onState finds stream_ already
        // set when it asks for the node id.
        pw_thread_loop_lock(loop_);
        core_ = pw_context_connect(context_, nullptr, 0);
        if (core_) {
            events_.version = PW_VERSION_STREAM_EVENTS;
            events_.state_changed = &TestSource::onState;
            events_.param_changed = &TestSource::onParam;
            events_.process = &TestSource::onProcess;
            stream_ = pw_stream_new(core_, "tamrow-test-source",
                                    pw_properties_new(PW_KEY_MEDIA_CLASS, "Video/Source", nullptr));
            pw_stream_add_listener(stream_, &listener_, &events_, this);
            uint8_t storage[1024];
            spa_pod_builder builder = SPA_POD_BUILDER_INIT(storage, sizeof storage);
            const spa_pod* params[1] = {enumFormat(builder)};
            // As a driver the stream starts its own cycles, which send() triggers. Mapped buffers
            // give onProcess a plain pointer to write to. Without the RT_PROCESS flag, onProcess
            // runs on the loop's thread, under the same lock that send() and offer() take.
            pw_stream_connect(stream_, PW_DIRECTION_OUTPUT, PW_ID_ANY,
                              pw_stream_flags(PW_STREAM_FLAG_DRIVER | PW_STREAM_FLAG_MAP_BUFFERS), params, 1);
        }
        pw_thread_loop_unlock(loop_);
    }
    ~TestSource()
    {
        // Ends the thread first, without holding the lock: no callback can then run on what is
        // destroyed below, in the reverse order of its creation.
        pw_thread_loop_stop(loop_);
        if (stream_)
            pw_stream_destroy(stream_);
        if (core_)
            pw_core_disconnect(core_);
        pw_context_destroy(context_);
        pw_thread_loop_destroy(loop_);
    }

    quint32 nodeId() const { return nodeId_.load(); }
    bool streaming() const { return streaming_.load(); }

    // Sends the colour once.
    void send(QRgb colour)
    {
        pw_thread_loop_lock(loop_);
        colour_ = colour;
        // Only asks for a cycle; onProcess fills the buffer later on the loop's thread. One call
        // need not give a frame, so the test sends again until one arrives.
        pw_stream_trigger_process(stream_);
        pw_thread_loop_unlock(loop_);
    }
    // Offers only this format from now on: the link negotiates it anew.
    void offer(spa_video_format format, QSize size)
    {
        pw_thread_loop_lock(loop_);
        // The next enumFormat reads these two. agreed_ changes only when onParam receives the
        // newly negotiated format.
        format_ = format;
        size_ = size;
        uint8_t storage[1024];
        spa_pod_builder builder = SPA_POD_BUILDER_INIT(storage, sizeof storage);
        const spa_pod* params[1] = {enumFormat(builder)};
        pw_stream_update_params(stream_, params, 1);
        pw_thread_loop_unlock(loop_);
    }

private:
    // Each property has one fixed value instead of a choice, so a link can agree on exactly this
    // format or on none. The result points into the builder's storage, which the caller must keep
    // until it has passed the pod on.
    const spa_pod* enumFormat(spa_pod_builder& builder) const
    {
        const spa_rectangle size{uint32_t(size_.width()), uint32_t(size_.height())};
        // 0/1 means a variable rate: frames come when they are triggered, not at a fixed interval.
        const spa_fraction rate{0, 1};
        return static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
            SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw),
            SPA_FORMAT_VIDEO_format, SPA_POD_Id(format_), SPA_FORMAT_VIDEO_size, SPA_POD_Rectangle(&size),
            SPA_FORMAT_VIDEO_framerate, SPA_POD_Fraction(&rate)));
    }

    static void onState(void* data, pw_stream_state, pw_stream_state state, const char*)
    {
        auto* self = static_cast<TestSource*>(data);
        // The node has its id by the time the stream is paused, which is before anything is linked
        // to it. The test needs the id then, to connect its own stream.
        if (state == PW_STREAM_STATE_PAUSED || state == PW_STREAM_STATE_STREAMING)
            self->nodeId_ = pw_stream_get_node_id(self->stream_);
        self->streaming_ = state == PW_STREAM_STATE_STREAMING;
    }

    static void onParam(void* data, uint32_t id, const spa_pod* param)
    {
        auto* self = static_cast<TestSource*>(data);
        // A null param means the format was cleared; agreed_ then keeps its last value.
        if (id != SPA_PARAM_Format || !param)
            return;
        spa_video_info_raw info{};
        if (spa_format_video_raw_parse(param, &info) < 0)
            return;
        self->agreed_ = QSize(int(info.size.width), int(info.size.height));
        // Four bytes a pixel without padding: 64x48 gives a stride of 256 and a buffer of 12288
        // bytes, 32x24 gives 128 and 3072.
        const int stride = self->agreed_.width() * 4;
        uint8_t storage[256];
        spa_pod_builder builder = SPA_POD_BUILDER_INIT(storage, sizeof storage);
        // Asks for 4 buffers but accepts 2 to 8, each with one block. The data type is a bit mask,
        // so either kind of memory will do.
        const spa_pod* params[1] = {static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_buffers,
            SPA_POD_CHOICE_RANGE_Int(4, 2, 8), SPA_PARAM_BUFFERS_blocks, SPA_POD_Int(1), SPA_PARAM_BUFFERS_size,
            SPA_POD_Int(stride * self->agreed_.height()), SPA_PARAM_BUFFERS_stride, SPA_POD_Int(stride),
            SPA_PARAM_BUFFERS_dataType, SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemFd) | (1 << SPA_DATA_MemPtr))))};
        pw_stream_update_params(self->stream_, params, 1);
    }

    static void onProcess(void* data)
    {
        auto* self = static_cast<TestSource*>(data);
        pw_buffer* buffer = pw_stream_dequeue_buffer(self->stream_);
        // No buffer is free, so this cycle sends nothing.
        if (!buffer)
            return;
        spa_data& d = buffer->buffer->datas[0];
        const int stride = self->agreed_.width() * 4;
        // Writes only when the whole picture at the agreed size fits the mapped memory.
        if (d.data && uint32_t(stride * self->agreed_.height()) <= d.maxsize) {
            // Formats other than these two are written blue first. For the colour (200, 40, 10)
            // the bytes are 200, 40, 10, 255 in RGBx and 10, 40, 200, 255 in BGRx.
            const bool rgb = self->format_ == SPA_VIDEO_FORMAT_RGBx || self->format_ == SPA_VIDEO_FORMAT_RGBA;
            const QRgb c = self->colour_;
            const uint8_t pixel[4] = {uint8_t(rgb ? qRed(c) : qBlue(c)), uint8_t(qGreen(c)),
                                      uint8_t(rgb ? qBlue(c) : qRed(c)), 255};
            auto* bytes = static_cast<uint8_t*>(d.data);
            for (int i = 0; i < self->agreed_.width() * self->agreed_.height(); ++i)
                std::memcpy(bytes + 4 * i, pixel, 4);
            d.chunk->offset = 0;
            d.chunk->stride = stride;
            d.chunk->size = uint32_t(stride * self->agreed_.height());
        }
        // A buffer taken from the stream goes back even when it was not filled; otherwise the pool
        // would run dry.
        pw_stream_queue_buffer(self->stream_, buffer);
    }

    pw_thread_loop* loop_ = nullptr;
    pw_context* context_ = nullptr;
    pw_core* core_ = nullptr;
    pw_stream* stream_ = nullptr;
    spa_hook listener_{};
    pw_stream_events events_{};
    spa_video_format format_;
    QSize size_;
    QSize agreed_;
    QRgb colour_ = 0;
    // Written on the loop's thread and read by the test without the lock, hence atomic, like
    // streaming_.
    std::atomic<quint32> nodeId_{SPA_ID_INVALID};
    std::atomic<bool> streaming_{false};
};

// A connection to the session's PipeWire, as the portal would hand one over.
int pipeWireSocket()
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path =
        QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).filePath(QStringLiteral("pipewire-0")).toLocal8Bit();
    // The address was zeroed and the last byte is left alone, so the path stays terminated even
    // when it is cut.
    std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

TEST(StreamFormatChange, TheStreamFollowsANewPixelOrderAndSize)
{
    testApplication();
    TestSource source(SPA_VIDEO_FORMAT_BGRx, QSize(64, 48));
    ASSERT_TRUE(pumpUntil([&] { return source.nodeId() != SPA_ID_INVALID; })) << "the test source has no node";
    const int fd = pipeWireSocket();
    ASSERT_GE(fd, 0);
    // Declared before the stream, which gets a pointer to it, so it is destroyed after the stream.
    FrameCollector frames;
    PipeWireStream stream;
    QString error;
    ASSERT_TRUE(stream.start(fd, source.nodeId(), &frames, &error)) << error.toStdString();
    ::close(fd);
    // Red and blue differ, so a picture read in the wrong order would show (10, 40, 200) and fail.
    const QRgb colour = qRgb(200, 40, 10);
    // Compares the size first, which keeps both pixel positions inside the image. The last pixel
    // also catches a wrong stride or a picture only partly filled. The inner function copies the
    // size because it runs after this call has returned.
    const auto shows = [&](QSize size) {
        return [size, colour](const StreamFrame& frame) {
            return frame.image.size() == size && frame.image.pixel(0, 0) == colour
                   && frame.image.pixel(size.width() - 1, size.height() - 1) == colour;
        };
    };
    // Sends again after each 100 ms without a match, since a colour sent before the link is ready
    // reaches nobody.
    ASSERT_TRUE(pumpUntil([&] {
        source.send(colour);
        return frames.waitForFrameAfter(0, shows(QSize(64, 48)), 100);
    })) << "no picture in the first format";

    // Another pixel order and size: the colours stay, the size is the new one.
    const quint64 before = frames.latest().sequence;
    source.offer(SPA_VIDEO_FORMAT_RGBx, QSize(32, 24));
    EXPECT_TRUE(pumpUntil([&] {
        source.send(colour);
        return frames.waitForFrameAfter(before, shows(QSize(32, 24)), 100);
    })) << "the new format's picture is wrong";
    EXPECT_TRUE(frames.formats().contains(QSize(32, 24)));
    EXPECT_FALSE(frames.ended());

    stream.stop();
}

} // namespace

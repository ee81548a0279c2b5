// A screen-cast stream received through PipeWire, on a thread of its own.
//
// The stream pushes a frame whenever the screen changes and none while it
// is still: the absence of frames means "unchanged". Each frame is copied
// out of the stream's shared-memory buffer at once, so the buffer goes back
// to the producer before the consumer looks at it.
#pragma once

#include "platform/wayland/stream_frame.h"

#include <QSize>
#include <QString>

#include <memory>

// Receives what a stream delivers. Every call comes on the stream's own
// thread, one at a time; a sink must return quickly and must not stop or
// destroy the stream from inside a call.
class StreamSink {
public:
    virtual ~StreamSink() = default;
    // A new picture (or a pointer change with the picture unchanged: then
    // the frame's damage is empty and its image the previous one).
    virtual void streamFrame(const StreamFrame& frame) = 0;
    // The stream agreed on a (new) picture size; later frames have it.
    virtual void streamFormat(QSize size) { (void)size; }
    // The stream ended: the producer closed it or an error broke it. Comes
    // once; no frame follows.
    virtual void streamEnded(const QString& reason) = 0;
};

class PipeWireStream {
public:
    PipeWireStream();
    // Stops the stream and its thread.
    ~PipeWireStream();
    PipeWireStream(const PipeWireStream&) = delete;
    PipeWireStream& operator=(const PipeWireStream&) = delete;

    // Connects to the PipeWire remote `fd` (the portal's; duplicated here,
    // the caller keeps its own) and to its video node `nodeId`, delivering
    // to `sink`, which must outlive the stream or its stop(). False, with
    // `error` set, when the connection cannot be made; what goes wrong
    // later comes through the sink's streamEnded.
    bool start(int fd, quint32 nodeId, StreamSink* sink, QString* error = nullptr);
    // Disconnects; no sink call comes after it returns. Safe to call twice.
    void stop();

    // The size agreed for the stream's pictures; invalid before the first.
    QSize size() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

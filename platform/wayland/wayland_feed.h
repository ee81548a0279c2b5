// WaylandFeed: the screen-cast stream's frames turned into whole-desktop
// pictures and handed to the recording that is open, on the stream's thread.
//
// It keeps the newest picture: a still screen sends nothing, so a recording
// opened later starts from the picture the screen shows now.
#pragma once

#include "platform/qt/frame_mailbox.h"
#include "platform/wayland/pipewire_stream.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class WaylandFeed : public StreamSink {
public:
    // `ended` runs on the stream's thread after the stream ended (it must
    // only post work to another thread).
    explicit WaylandFeed(std::function<void()> ended = {}) : ended_(std::move(ended)) {}

    // Where the granted monitor lies in the desktop; pictures are the
    // desktop from (0, 0) to the monitor's bottom right, black outside it.
    void setOrigin(QPoint origin);
    // A new stream begins: forget the old one's picture and end.
    void restart();
    // `pictured` runs on the stream's thread when a picture comes while
    // there was none (the first of a stream); like `ended`, it must only
    // post work to another thread.
    void onFirstPicture(std::function<void()> pictured);

    // The recording's mailbox: gets the newest picture now (or the end) and
    // every later one. A mailbox that is not attached is left alone.
    void attach(std::shared_ptr<FrameMailbox> mailbox);
    void detach(const FrameMailbox* mailbox);
    // No picture comes: ends the attached mailbox (and every later one until
    // the next restart) with `reason`.
    void fail(const QString& reason);

    // The newest picture; empty before the first.
    Picture latest() const;
    // The pointer from the stream's cursor metadata, in desktop coordinates;
    // none when the stream does not report it.
    std::optional<QPoint> pointer() const;

    // The size the stream's pictures have now (the monitor's resolution may
    // change during a stream); invalid before the stream says.
    QSize pictureSize() const;

    void streamFrame(const StreamFrame& frame) override;
    void streamFormat(QSize size) override;
    void streamEnded(const QString& reason) override;

private:
    mutable std::mutex mutex_;
    std::function<void()> ended_;
    std::function<void()> firstPicture_;
    QPoint origin_;
    QSize size_;
    Picture latest_;
    std::optional<QPoint> pointer_;
    std::optional<QString> endReason_;
    std::shared_ptr<FrameMailbox> mailbox_;
};

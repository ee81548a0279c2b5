// FrameMailbox: the hand-over of a screen's pushed pictures from the thread
// that receives them to the recording's tick. It holds the newest picture
// not yet taken; a picture that a newer one replaces before the tick took it
// is dropped, since only the screen as it is now is recorded.
//
// PushedFrames is the frame source over one: a backend whose screen pushes
// its pictures fills the mailbox from its own thread and hands the source to
// the recorder (a subclass that also owns the stream, and stops it before
// the mailbox goes, is the usual shape).
#pragma once

#include "platform/frame_source.h"

#include <memory>
#include <mutex>

class FrameMailbox {
public:
    // Any thread: `picture` is the screen now (the whole desktop, as
    // FrameUpdate::picture says).
    void deliver(Picture picture);
    // Any thread: no picture comes again, for `reason`. A picture delivered
    // before is still taken first.
    void end(QString reason);
    // The newest picture delivered since the last take; else Unchanged, or
    // Ended (for good) once the source ended. Never waits for a picture.
    FrameUpdate take();
    // True until the first picture or the end was delivered.
    bool waiting() const;

private:
    mutable std::mutex mutex_;
    bool heard_ = false;
    Picture newest_;
    bool ended_ = false;
    QString reason_;
};

class PushedFrames : public FrameSource {
public:
    explicit PushedFrames(std::shared_ptr<FrameMailbox> mailbox) : mailbox_(std::move(mailbox)) {}
    FrameUpdate latest() override { return mailbox_->take(); }
    bool starting() const override { return mailbox_->waiting(); }

private:
    std::shared_ptr<FrameMailbox> mailbox_;
};

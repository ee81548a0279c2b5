#include "platform/qt/frame_mailbox.h"

void FrameMailbox::deliver(Picture picture)
{
    {
        const std::lock_guard lock(mutex_);
        if (ended_)
            return;
        heard_ = true;
        newest_.swap(picture);
    }
    // The replaced picture (if the tick never took it) is freed out of the
    // lock, so the tick never waits for that.
}

void FrameMailbox::end(QString reason)
{
    const std::lock_guard lock(mutex_);
    if (ended_)
        return;
    ended_ = true;
    heard_ = true;
    reason_ = std::move(reason);
}

FrameUpdate FrameMailbox::take()
{
    Picture picture;
    const std::lock_guard lock(mutex_);
    picture.swap(newest_);
    if (!picture.isEmpty())
        return FrameUpdate::of(std::move(picture));
    return ended_ ? FrameUpdate::ended(reason_) : FrameUpdate::unchanged();
}

bool FrameMailbox::waiting() const
{
    const std::lock_guard lock(mutex_);
    return !heard_;
}

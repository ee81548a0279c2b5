/*
 * Paints each stream frame into a picture of the desktop, keeps the newest one and delivers it to
 * the attached mailbox. One mutex guards the state that the stream's thread shares with the
 * callers. A mailbox attached later gets the kept picture, or the end reason if there is one. The
 * first end reason stays and blocks further pictures until restart() clears it.
 */
#include "platform/wayland/wayland_feed.h"

#include "platform/wayland/wayland_texts.h"

#include <QPainter>

namespace {

// The frame as the desktop from (0, 0): the monitor at `origin`.
Picture desktopPicture(const QImage& image, QPoint origin)
{
    if (origin.x() <= 0 && origin.y() <= 0)
        return picture::encode(image);
    // An image of 1280x720 at origin (1920, 0) gives a desktop of 3200x720 whose left 1920 columns
    // stay black.
    QImage desktop(origin.x() + image.width(), origin.y() + image.height(), QImage::Format_RGB32);
    desktop.fill(Qt::black);
    QPainter(&desktop).drawImage(origin, image);
    return picture::encode(desktop);
}

} // namespace

void WaylandFeed::setOrigin(QPoint origin)
{
    const std::lock_guard lock(mutex_);
    origin_ = QPoint(qMax(0, origin.x()), qMax(0, origin.y()));
}

void WaylandFeed::onFirstPicture(std::function<void()> pictured)
{
    const std::lock_guard lock(mutex_);
    firstPicture_ = std::move(pictured);
}

void WaylandFeed::restart()
{
    const std::lock_guard lock(mutex_);
    latest_ = Picture();
    size_ = QSize();
    pointer_.reset();
    endReason_.reset();
}

void WaylandFeed::attach(std::shared_ptr<FrameMailbox> mailbox)
{
    const std::lock_guard lock(mutex_);
    mailbox_ = std::move(mailbox);
    // The end is tested first because fail() leaves latest_ in place: a mailbox attached after it
    // must end, not get the old picture.
    if (endReason_)
        mailbox_->end(*endReason_);
    else if (!latest_.isEmpty())
        mailbox_->deliver(latest_);
}

void WaylandFeed::detach(const FrameMailbox* mailbox)
{
    const std::lock_guard lock(mutex_);
    // A newer recording may have replaced the mailbox; the older one's detach must not take it
    // away.
    if (mailbox_.get() == mailbox)
        mailbox_.reset();
}

void WaylandFeed::fail(const QString& reason)
{
    const std::lock_guard lock(mutex_);
    if (!endReason_)
        endReason_ = reason;
    if (mailbox_)
        mailbox_->end(*endReason_);
}

Picture WaylandFeed::latest() const
{
    const std::lock_guard lock(mutex_);
    return latest_;
}

std::optional<QPoint> WaylandFeed::pointer() const
{
    const std::lock_guard lock(mutex_);
    return pointer_;
}

void WaylandFeed::streamFrame(const StreamFrame& frame)
{
    QPoint origin;
    bool pictureChanged = false;
    {
        const std::lock_guard lock(mutex_);
        origin = origin_;
        pictureChanged = latest_.isEmpty() || !frame.damage.isEmpty();
        // With no bitmap and no visible pointer the last position stays; a hidden pointer that has
        // a bitmap clears it.
        if (!frame.cursor.image.isNull() || frame.cursor.visible)
            pointer_ = frame.cursor.visible ? std::optional(frame.cursor.position + origin_) : std::nullopt;
    }
    // A pointer move alone leaves the picture as it was.
    if (!pictureChanged || frame.image.isNull())
        return;
    // Made out of the lock: the tick takes the mailbox's picture meanwhile.
    const Picture picture = desktopPicture(frame.image, origin);
    std::function<void()> first;
    {
        const std::lock_guard lock(mutex_);
        // The stream may have been failed while the picture was painted without the lock.
        if (endReason_)
            return;
        if (latest_.isEmpty())
            first = firstPicture_;
        latest_ = picture;
        if (mailbox_)
            mailbox_->deliver(picture);
    }
    // Called after the lock is released, so a callback that reads the feed cannot deadlock on the
    // mutex.
    if (first)
        first();
}

QSize WaylandFeed::pictureSize() const
{
    const std::lock_guard lock(mutex_);
    return size_;
}

void WaylandFeed::streamFormat(QSize size)
{
    const std::lock_guard lock(mutex_);
    size_ = size;
}

void WaylandFeed::streamEnded(const QString& reason)
{
    {
        const std::lock_guard lock(mutex_);
        if (!endReason_)
            endReason_ = QStringLiteral("%1 (%2)").arg(wayland_text::kStreamEnded, reason);
        if (mailbox_)
            mailbox_->end(*endReason_);
    }
    if (ended_)
        ended_();
}

/*
 * A single worker thread loops in run(): it takes the frame number left by request(), finds or
 * reads that picture, and posts it to the context's event loop. The mutex guards just the wanted
 * number and the ending flag; the cursor and the kept pictures are touched by the worker alone. A
 * long read looks for a newer request after each frame and gives way to it.
 */
#include "output/review_pictures.h"

#include <QMetaObject>

ReviewPictures::ReviewPictures(QObject* context, QSize box, Open open, Delivered onPicture)
    : context_(context), box_(box), open_(std::move(open)), onPicture_(std::move(onPicture)),
      live_(std::make_shared<bool>(true)), thread_([this] { run(); })
{
}

// live_ is a plain bool that queued deliveries read on the context's thread, so destroy this
// object there. The join waits for at most the read in progress, since ending_ also counts as a
// waiting request.
ReviewPictures::~ReviewPictures()
{
    *live_ = false;
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    requested_.notify_all();
    thread_.join();
}

void ReviewPictures::request(int frame)
{
    {
        const std::lock_guard lock(mutex_);
        wanted_ = frame;
    }
    requested_.notify_all();
}

std::optional<int> ReviewPictures::nextRequest()
{
    std::unique_lock lock(mutex_);
    requested_.wait(lock, [this] { return ending_ || wanted_ >= 0; });
    if (ending_)
        return std::nullopt;
    // Resetting to -1 serves each request once.
    return std::exchange(wanted_, -1);
}

bool ReviewPictures::requestWaiting()
{
    const std::lock_guard lock(mutex_);
    return ending_ || wanted_ >= 0;
}

void ReviewPictures::run()
{
    while (const std::optional<int> frame = nextRequest()) {
        const std::optional<QImage> found = picture(*frame);
        if (!found)
            continue;
        deliver(*frame, *found);
        // Read ahead while nothing else is asked for: playing asks next.
        if (!requestWaiting())
            picture(*frame + 1);
    }
}

std::optional<QImage> ReviewPictures::picture(int frame)
{
    for (const auto& [number, image] : kept_)
        if (number == frame)
            return image;
    // The cursor only moves forward: with read_ at 20, frame 23 reads 21 to 23, but frame 5
    // reopens and reads 0 to 5.
    if (!cursor_ || read_ >= frame) {
        cursor_ = open_();
        read_ = -1;
    }
    while (cursor_ && read_ < frame) {
        QImage image;
        if (!cursor_->next(image)) {
            cursor_.reset();
            return std::nullopt;
        }
        ++read_;
        image = fitted(image);
        kept_.emplace_back(read_, image);
        if (int(kept_.size()) > kKept)
            kept_.pop_front();
        if (read_ == frame)
            return image;
        // A newer request is read on from here, or from the first frame.
        if (requestWaiting())
            return std::nullopt;
    }
    return std::nullopt;
}

QImage ReviewPictures::fitted(const QImage& image) const
{
    if (image.width() <= box_.width() && image.height() <= box_.height())
        return image;
    return image.scaled(box_, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void ReviewPictures::deliver(int frame, const QImage& picture)
{
    QMetaObject::invokeMethod(
        context_,
        [live = live_, onPicture = onPicture_, frame, picture] {
            if (*live)
                onPicture(frame, picture);
        },
        Qt::QueuedConnection);
}

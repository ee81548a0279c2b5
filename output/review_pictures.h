// The review's pictures: a worker that reads the recording's frames off the
// GUI thread. A request returns at once; the picture comes later on the GUI
// thread, for the newest request only (one made meanwhile wins over the one
// being read). The frames read last are kept, so that a step back among them
// needs no read; an earlier frame is read again from the first, on the
// worker. Once a picture is delivered the worker reads the next frame ahead,
// for playing. Pictures are made to fit a box on the worker (aspect kept,
// only ever shrunk), so that the GUI thread only shows them.
#pragma once

#include "platform/review_encoding.h"

#include <QImage>
#include <QObject>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

class ReviewPictures {
public:
    using Open = std::function<std::unique_ptr<FrameCursor>()>;
    using Delivered = std::function<void(int frame, const QImage& picture)>;

    // How many of the frames read last are kept.
    static constexpr int kKept = 8;

    // `onPicture` is called on `context`'s thread, never once this is gone.
    ReviewPictures(QObject* context, QSize box, Open open, Delivered onPicture);
    ~ReviewPictures();
    ReviewPictures(const ReviewPictures&) = delete;
    ReviewPictures& operator=(const ReviewPictures&) = delete;

    void request(int frame);

private:
    void run();
    // Waits for a request: the frame, or none when the worker is to end.
    std::optional<int> nextRequest();
    bool requestWaiting();
    // The frame, from the kept ones or read on to; none when it is past the
    // last, unreadable, or a newer request came while reading.
    std::optional<QImage> picture(int frame);
    QImage fitted(const QImage& image) const;
    void deliver(int frame, const QImage& picture);

    QObject* const context_;
    const QSize box_;
    const Open open_;
    const Delivered onPicture_;
    const std::shared_ptr<bool> live_;

    std::mutex mutex_;
    std::condition_variable requested_;
    int wanted_ = -1;
    bool ending_ = false;

    // The worker's own.
    std::unique_ptr<FrameCursor> cursor_;
    int read_ = -1; // the last frame the cursor gave
    std::deque<std::pair<int, QImage>> kept_;

    std::thread thread_;
};

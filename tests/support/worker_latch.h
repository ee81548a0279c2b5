// Holds the encoder's workers (through GifEncoderOptions::beforeAnalysis)
// until the test opens it. Code that waited for those workers would wait for
// ever: after a deadline no passing run comes near, the latch opens by
// itself and says so, so such code fails the test instead of hanging it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class WorkerLatch {
public:
    WorkerLatch() = default;
    WorkerLatch(const WorkerLatch&) = delete;
    WorkerLatch& operator=(const WorkerLatch&) = delete;
    ~WorkerLatch()
    {
        open();
        watchdog_.join();
    }

    // Called by a worker: waits until the latch is open.
    void pass()
    {
        std::unique_lock lock(mutex_);
        ++arrived_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
    }
    void open()
    {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }
    // Whether a worker has come to the latch, waiting for one as long as it
    // stays closed.
    bool reached()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return arrived_ > 0 || open_; });
        return arrived_ > 0;
    }
    // True when the deadline opened it.
    bool forced() const
    {
        std::lock_guard lock(mutex_);
        return forced_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    bool forced_ = false;
    int arrived_ = 0;
    std::thread watchdog_{[this] {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, std::chrono::seconds(60), [this] { return open_; })) {
            forced_ = true;
            open_ = true;
            changed_.notify_all();
        }
    }};
};

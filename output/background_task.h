// One piece of slow work on a thread of its own, off the GUI thread. Its
// progress and its result come back on the GUI thread, to the callbacks
// given, and never once the task is gone. Destroying the task cancels it and
// waits for its thread; the work reads the cancel flag as often as it can.
#pragma once

#include <QMetaObject>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

template <typename Result> class BackgroundTask {
public:
    using Progress = std::function<void(double)>;
    using Work = std::function<Result(const std::atomic<bool>& cancel, const Progress& progress)>;

    BackgroundTask(QObject* context, Work work, Progress onProgress, std::function<void(Result)> onDone)
        : live_(std::make_shared<bool>(true))
    {
        // The flag that says the task is still there is read and cleared
        // only on the GUI thread; the worker only carries it along.
        const std::shared_ptr<bool> live = live_;
        const Progress report = [context, live, onProgress](double fraction) {
            QMetaObject::invokeMethod(
                context,
                [live, onProgress, fraction] {
                    if (*live && onProgress)
                        onProgress(fraction);
                },
                Qt::QueuedConnection);
        };
        thread_ = std::thread([this, context, live, work = std::move(work), report, onDone = std::move(onDone)] {
            Result result = work(cancel_, report);
            QMetaObject::invokeMethod(
                context,
                [live, onDone, result = std::move(result)] {
                    if (*live)
                        onDone(result);
                },
                Qt::QueuedConnection);
        });
    }

    ~BackgroundTask()
    {
        *live_ = false;
        cancel_ = true;
        thread_.join();
    }
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;

    // Asks the work to stop; its result (marked cancelled, or whatever it
    // got to) still comes.
    void cancel() { cancel_ = true; }

private:
    std::shared_ptr<bool> live_;
    std::atomic<bool> cancel_{false};
    std::thread thread_;
};

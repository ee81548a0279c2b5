// GifEditJob: one gif::editGif run on a thread of its own, so that the GUI
// thread stays free while a recording is re-encoded. Its progress and its
// result come back on the thread that made the job, through its event loop.
#pragma once

#include "gif/gif_edit.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <thread>

class GifEditJob : public QObject {
    Q_OBJECT
public:
    GifEditJob(QString input, gif::GifEdit edit, QString output, QObject* parent = nullptr);
    // Cancels a run still going and waits for it: nothing is written then.
    ~GifEditJob() override;

    // Called on the job's thread: progress from 0 to 1, then the result once.
    std::function<void(double)> onProgress;
    std::function<void(const gif::EditResult&)> onFinished;

    void start();
    void cancel() { cancel_ = true; }
    bool running() const { return thread_.joinable() && !finished_; }

private:
    QString input_;
    gif::GifEdit edit_;
    QString output_;
    std::atomic<bool> cancel_{false};
    std::atomic<int> lastPercent_{-1};
    bool finished_ = false;
    std::thread thread_;
};

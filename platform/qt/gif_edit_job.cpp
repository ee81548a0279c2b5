/*
 * Runs one edit on a worker thread and posts progress and the result back as queued calls, so the
 * callbacks and finished_ are touched only on the job's own thread.
 */
#include "platform/qt/gif_edit_job.h"

#include <QMetaObject>
#include <QPointer>

GifEditJob::GifEditJob(QString input, gif::GifEdit edit, QString output, QObject* parent)
    : QObject(parent), input_(std::move(input)), edit_(std::move(edit)), output_(std::move(output))
{
}

GifEditJob::~GifEditJob()
{
    // The flag is set before the join, so a running edit is asked to stop first; the members it
    // reads outlive the join.
    cancel_ = true;
    if (thread_.joinable())
        thread_.join();
}

void GifEditJob::start()
{
    thread_ = std::thread([this] {
        gif::EditControl control;
        control.cancel = &cancel_;
        // Whole percents only: the GUI thread is not flooded with updates.
        control.progress = [this](double fraction) {
            const int percent = int(fraction * 100);
            // exchange returns the previous percent: 0.421 and then 0.428 both give 42, so the
            // second posts nothing.
            if (percent == lastPercent_.exchange(percent))
                return;
            QMetaObject::invokeMethod(
                this,
                [this, fraction] {
                    if (onProgress)
                        onProgress(fraction);
                },
                Qt::QueuedConnection);
        };
        const gif::EditResult result = gif::editGif(input_, edit_, output_, control);
        QMetaObject::invokeMethod(
            this,
            [this, result] {
                finished_ = true;
                if (thread_.joinable())
                    thread_.join();
                if (onFinished)
                    onFinished(result);
            },
            Qt::QueuedConnection);
    });
}

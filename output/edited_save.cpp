/*
 * Writes the recording to a temporary file in a private folder, then lets a job re-encode it into
 * the chosen file while the event loop runs. What the save holds lives in a shared object owned by
 * the closing callback, and that callback waits in `running` beside the job. Either the job's
 * finish or a cancellation takes the callback out and calls it, which removes the temporary file,
 * reports the outcome and lets the hold go.
 */
#include "output/edited_save.h"

#include "core/app_context.h"
#include "core/failure_report.h"
#include "core/recording_hold.h"
#include "output/encoder_progress.h"
#include "output/output_texts.h"
#include "output/preview_save.h"
#include "platform/failure.h"
#include "platform/qt/save_marker.h"
#include "recording/held_frame.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>

#include <memory>

namespace {

// The save with edits under way (the recording's hold allows one at a time):
// its worker, and what ends the save once the worker is done.
struct Running {
    QPointer<GifEditJob> job;
    std::function<void(const gif::EditResult&)> end;
};
// Emptied before the closing callback runs, so code called from `done` finds no save under way
// here.
Running running;

// What the save keeps until it ends.
struct EditedSave {
    EditedSave(AppContext& app, const QString& target)
        : hold(app), marker(app.platform.files->settingsDirectory(), target)
    {
    }
    // Declared before the marker and so destroyed after it: the marker is gone before the
    // recording is released.
    RecordingHold hold;
    SaveMarker marker;
    QString folder; // the temporary file's private folder
    QString recordingFile;
};

void removeTemporary(AppContext& app, const EditedSave& save)
{
    if (save.folder.isEmpty())
        return;
    // The file goes first, as only an empty folder is deleted.
    app.platform.files->deleteFile(save.recordingFile);
    app.platform.files->deleteEmptyFolder(save.folder);
}

void fail(AppContext& app, const QString& reason, const EditedSaveDone& done)
{
    app.mainIntents.setStatusText(output_text::kSaveFailed);
    app.mainIntents.setStatusToolTip(reason);
    done(false, reason);
}

void finish(AppContext& app, const QString& filePath, const gif::EditResult& result, const EditedSaveDone& done)
{
    // The cancelled flag counts only when ok is false; a result with ok set is reported as saved.
    if (!result.ok) {
        const QString why = result.cancelled ? output_text::kEditCancelled : result.error;
        // Both texts go in with one call, so a path that contains "%2" is not taken for a
        // placeholder.
        fail(app, QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(filePath), why), done);
        return;
    }
    recordSaved(app, filePath);
    done(true, QString());
}

} // namespace

void saveRecordingEdited(AppContext& app, const QString& filePath, const gif::GifEdit& edit, EditedSaveDone done)
{
    // Made before the checks, so the hold is in place while the encoder wait below runs the event
    // loop. An early return drops it after `done` has been called.
    auto save = std::make_shared<EditedSave>(app, filePath);
    app.mainIntents.setStatusToolTip(QString());
    if (refuseEmptySave(app)) {
        done(false, output_text::kNothingRecorded);
        return;
    }
    save->folder = app.platform.files->makePrivateFolder(QStringLiteral("tamrow-edit-"));
    if (save->folder.isEmpty()) {
        const std::optional<Failure> why = app.platform.files->folderFailure();
        fail(app, failureReason(why.value_or(Failure{Failure::Cause::FolderNotMade, {}, -1, {}})), done);
        return;
    }
    save->recordingFile = save->folder + QStringLiteral("/recording.gif");
    // The inner scope ends the freeze as soon as the copy is written, so a running recording does
    // not stand still during the re-encoding.
    bool written = false;
    {
        // As a save writes it; a running recording goes on afterwards.
        const FramesFrozenForWrite frozen(app);
        waitForEncoder(*app.state.gif, output_text::kSaving);
        written = app.state.gif->writeFile(save->recordingFile);
    }
    if (!written) {
        const std::optional<Failure> why = app.state.gif->writeFailure();
        removeTemporary(app, *save);
        fail(app, failureReason(why.value_or(Failure{Failure::Cause::WriteFailed, save->recordingFile, -1, {}})), done);
        return;
    }
    app.mainIntents.setStatusText(output_text::kSaving);
    auto* job = new GifEditJob(save->recordingFile, edit, filePath, QCoreApplication::instance());
    running.job = job;
    // The captured `save` keeps the hold and the marker alive until this callback is destroyed.
    // `app` is captured by reference and must outlive the job.
    running.end = [&app, save, filePath, done](const gif::EditResult& result) {
        removeTemporary(app, *save);
        finish(app, filePath, result, done);
    };
    job->onFinished = [job](const gif::EditResult& result) {
        // Moved to a local first, since clearing `running` would otherwise destroy the callback
        // and what it owns.
        const auto end = std::move(running.end);
        running = {};
        // This runs inside the job's own callback, so the job may only be deleted once control is
        // back in the event loop.
        job->deleteLater();
        if (end)
            end(result);
    };
    job->start();
}

void cancelEditedSave()
{
    if (!running.job)
        return;
    // Taken out before the job is deleted; the callback is then called by hand with a cancelled
    // result. It runs after the worker has ended, so the temporary file is no longer being read
    // when it is removed.
    const auto end = std::move(running.end);
    GifEditJob* job = running.job;
    running = {};
    delete job; // cancels the worker and waits for it
    gif::EditResult cancelled;
    cancelled.cancelled = true;
    if (end)
        end(cancelled);
}

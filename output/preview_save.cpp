#include "output/preview_save.h"

#include "core/app_context.h"
#include "core/failure_report.h"
#include "core/recording_hold.h"
#include "output/encoder_progress.h"
#include "output/output_texts.h"
#include "output/recording_file_name.h"
#include "output/review_controller.h"
#include "platform/failure.h"
#include "platform/qt/save_marker.h"
#include "recording/held_frame.h"
#include "recording/recording_control.h"
#include "ui/main_window.h"
#include "ui/preview_window.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <optional>

namespace {

constexpr int kPreviewSettleMs = 100;

const QString& kPreviewFailed = output_text::kPreviewFailed;
const QString& kSaveFailed = output_text::kSaveFailed;

// Destroys a preview window: the context forgets it at once (handing the
// place back to the preview it was opened over, if any), the widget goes at
// the next turn of the event loop.
void destroyPreview(AppContext& app, PreviewWindow* window, const QPointer<PreviewWindow>& opener)
{
    if (app.preview == window)
        app.preview = opener.data();
    window->hide();
    window->deleteLater();
}

// Created: the temporary file's bytes become the played animation.
void onPreviewCreated(AppContext& app, PreviewWindow& window)
{
    const std::optional<QByteArray> bytes = app.platform.files->readFile(previewFilePath(app), files::kNoLimit);
    window.图片框1->setPictureBytes(bytes.value_or(QByteArray()));
}

// 按钮1 removes the temporary file and folder; the close box leaves them for
// the closing sequence.
void bindPreview(AppContext& app, PreviewWindow* window, const QPointer<PreviewWindow>& opener)
{
    QObject::connect(window->按钮1, &QPushButton::clicked, window, [&app, window, opener] {
        removePreviewFiles(app);
        destroyPreview(app, window, opener);
    });
    window->onCloseRequested = [&app, window, opener] { destroyPreview(app, window, opener); };
}

// Loads the preview window modally: blocks input to the other windows and
// returns once it has been destroyed, while the event loop keeps running.
void runPreviewWindow(AppContext& app)
{
    const QPointer<PreviewWindow> opener = app.preview;
    auto* window = new PreviewWindow;
    const QPointer<PreviewWindow> alive = window;
    app.preview = window;
    bindPreview(app, window, opener);
    onPreviewCreated(app, *window);
    // The review beneath the picture; it goes with the window.
    new ReviewController(app, *window, previewFilePath(app));

    QEventLoop loop;
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    if (app.previewShown)
        app.previewShown();
    loop.exec();

    // The loop also ends when the program is told to end with the window
    // still open.
    if (alive)
        destroyPreview(app, alive, opener);
}

QString folderOf(const QString& filePath)
{
    return QDir::toNativeSeparators(QFileInfo(QDir::fromNativeSeparators(filePath)).absolutePath());
}

QString standardPreviewFolder(AppContext& app)
{
    return app.platform.files->programDirectory() + QStringLiteral("/kovripTemp");
}

QString previewFileIn(const QString& folder)
{
    return folder + QStringLiteral("/kovrip.gif");
}

// Creates the folder the preview writes to: kovripTemp, unless something
// that is not a folder of ours stands there (a link, a file, another user's
// folder) or the user saved a file of theirs onto kovripTemp's kovrip.gif;
// that is then left alone for a new private folder. False when no folder may
// be used; the file service says why.
bool makePreviewFolder(AppContext& app)
{
    FileService& files = *app.platform.files;
    const QString standard = standardPreviewFolder(app);
    if (files.portable() && files.folderState(standard) != files::FolderState::Foreign
        && !app.previewPlace.isUsers(previewFileIn(standard)))
        return files.createFolder(standard);
    app.previewPlace.privateFolder = files.makePrivateFolder(QStringLiteral("tamrow-preview-"));
    return !app.previewPlace.privateFolder.isEmpty();
}

// Removes what the preview made in `folder`: its temporary file, unless the
// user saved onto it, then the folder once nothing else is in it. Files the
// user saved there keep the folder.
void removeMadeFiles(AppContext& app, const QString& folder)
{
    FileService& files = *app.platform.files;
    if (!app.previewPlace.isUsers(previewFileIn(folder)))
        files.deleteFile(previewFileIn(folder));
    files.deleteEmptyFolder(folder);
}

// Why a write of the recording to `path` failed, as the encoder tells it.
Failure writeFailure(AppContext& app, const QString& path)
{
    return app.state.gif->writeFailure().value_or(Failure{Failure::Cause::WriteFailed, path, -1, {}});
}

} // namespace

QString saveStartFolder(AppContext& app)
{
    FileService& files = *app.platform.files;
    if (!app.lastSaveFolder.isEmpty() && files.folderState(app.lastSaveFolder) == files::FolderState::Own)
        return app.lastSaveFolder;
    return files.picturesFolder();
}

QString previewFolderPath(AppContext& app)
{
    const QString& privateFolder = app.previewPlace.privateFolder;
    return privateFolder.isEmpty() ? standardPreviewFolder(app) : privateFolder;
}

void removePreviewFiles(AppContext& app)
{
    FileService& files = *app.platform.files;
    if (!app.previewPlace.privateFolder.isEmpty()) {
        removeMadeFiles(app, app.previewPlace.privateFolder);
        app.previewPlace.privateFolder.clear();
    } else if (files.portable() && files.folderState(standardPreviewFolder(app)) == files::FolderState::Own) {
        removeMadeFiles(app, standardPreviewFolder(app));
    }
}

QString previewFilePath(AppContext& app)
{
    return previewFileIn(previewFolderPath(app));
}

void previewRecording(AppContext& app)
{
    // A review open on this recording comes to the front: a second one would
    // share its edits, and the first would show them stale.
    if (app.preview) {
        const auto* review = app.preview->findChild<ReviewController*>();
        if (review && review->showsCurrentRecording()) {
            app.preview->raise();
            app.preview->activateWindow();
            return;
        }
    }
    // Held until the temporary file is written; the preview window that
    // plays it then holds nothing.
    std::optional<RecordingHold> hold(std::in_place, app);
    // The file is made afresh, so that one left by an earlier preview is
    // never shown in place of this one.
    removePreviewFiles(app);
    const bool folderMade = makePreviewFolder(app);

    // Taken now: the calls below may leave failures of their own.
    const std::optional<Failure> folderFailure = app.platform.files->folderFailure();

    // A running recording goes on once the file is written.
    std::optional<FramesFrozenForWrite> frozen(std::in_place, app);
    waitForEncoder(*app.state.gif, output_text::kMakingPreview);
    if (!folderMade) {
        showFailure(app.main, kPreviewFailed,
                    folderFailure.value_or(Failure{Failure::Cause::FolderNotMade, previewFolderPath(app), -1, {}}));
        return;
    }
    bool written = false;
    {
        // Marked as a save is: the folder is never emptied whole, so the
        // temporary file of a write killed half-way goes at the next start.
        const SaveMarker marker(app.platform.files->settingsDirectory(), previewFilePath(app));
        written = app.state.gif->writeFile(previewFilePath(app));
    }
    frozen.reset();
    if (!written) {
        showFailure(app.main, kPreviewFailed, writeFailure(app, previewFilePath(app)));
        return;
    }
    app.platform.clock->waitMs(kPreviewSettleMs);
    hold.reset();

    app.state.previewShowing = 1;
    app.main.setStatusText(output_text::kPreviewing);
    runPreviewWindow(app);
}

namespace {

// The save's end once the file is named: writes it, reports the outcome and
// clears the unsaved mark when written (then true).
bool writeRecording(AppContext& app, const QString& filePath)
{
    bool written;
    {
        const FramesFrozenForWrite frozen(app);
        waitForEncoder(*app.state.gif, output_text::kSaving);
        const SaveMarker marker(app.platform.files->settingsDirectory(), filePath);
        written = app.state.gif->writeFile(filePath);
    }
    if (written) {
        recordSaved(app, filePath);
    } else {
        // The recording still exists only in the encoder: keep it unsaved so
        // that the next start or the closing offers to save it again.
        showFailure(app.main, kSaveFailed, writeFailure(app, filePath));
    }
    return written;
}

} // namespace

void saveRecording(AppContext& app)
{
    const RecordingHold hold(app);
    // The path shown with the status text is that of this save's file only.
    app.main.setStatusToolTip(QString());
    if (refuseEmptySave(app))
        return;

    if (const std::optional<QString> path = askSavePath(app))
        writeRecording(app, *path);
}

std::optional<QString> askSavePath(AppContext& app)
{
    CommonDialog& dialog = *app.main.通用对话框_保存;
    dialog.kind = CommonDialog::Kind::SaveFile;
    dialog.filter = output_text::kSaveFilter;
    dialog.defaultExtension = QStringLiteral("gif");
    dialog.initialFolder = saveStartFolder(app);
    dialog.proposedName = recordingFileName(recordingStart(app));

    if (!dialog.open(*app.platform.dialogs)) {
        // Closed because the program is ending, not by the user: the
        // recording is still unsaved, and the ending says so.
        if (app.terminationRequested)
            return std::nullopt;
        // Cancelled: nothing is saved yet, so the recording stays unsaved and
        // the prompts still protect it.
        app.main.setStatusText(output_text::kNoPathChosen);
        return std::nullopt;
    }
    return dialog.fileName;
}

// True when a save would write an animation without a single frame: before
// the first recording, or after one that was stopped before any frame
// reached the encoder; never while a frame is held on the screen. No frame:
// no file, and no claim that one was saved.
bool refuseEmptySave(AppContext& app)
{
    const RecorderState& state = app.state;
    // The frame on the screen while a recording runs is not in the encoder
    // yet, but a save writes it.
    const bool nothingRecorded = (!state.gif || state.gif->framesAdded() == 0) && state.held.isEmpty();
    if (!nothingRecorded)
        return false;
    app.main.setStatusText(output_text::kNothingRecorded);
    app.state.hasUnsavedRecording = 0;
    return true;
}

void recordSaved(AppContext& app, const QString& filePath)
{
    app.main.setStatusText(output_text::kSaved);
    app.main.setStatusToolTip(filePath);
    app.lastSaveFolder = folderOf(filePath);
    app.lastSavedFile = filePath;
    // Saved while the recording goes on: what comes after this file is
    // not in it, so the recording stays unsaved and the prompts still
    // protect it.
    app.state.hasUnsavedRecording = recordingRuns(app) ? 1 : 0;
    // Saved onto the preview's own temporary file: that file is the
    // user's now.
    if (app.platform.files->sameFile(filePath, previewFilePath(app)))
        app.previewPlace.handOver(previewFilePath(app));
}

bool saveRecordingTo(AppContext& app, const QString& filePath)
{
    const RecordingHold hold(app);
    app.main.setStatusToolTip(QString());
    return !refuseEmptySave(app) && writeRecording(app, filePath);
}

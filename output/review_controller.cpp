/*
 * Turns control signals into changes of app.reviewEdits, which hold the state: after a change or a
 * refusal the controls are set again from them. Reading the time line, measuring the size and
 * saving run as background tasks that carry copies of their inputs and report back through
 * callbacks. Edits, estimates and saves first check that app.reviewEdits still belong to the
 * recording this window was opened for. Playing, estimates and saves also wait until the time line
 * has been read.
 */
#include "output/review_controller.h"

#include "core/app_context.h"
#include "core/core_texts.h"
#include "core/recording_hold.h"
#include "output/output_texts.h"
#include "output/preview_save.h"
#include "ui/crop_band.h"
#include "ui/main_window_intents.h"
#include "ui/preview_window.h"
#include "ui/review_timeline.h"
#include "ui/ui_texts.h"

#include <QSignalBlocker>

namespace {

// 64-bit, so that multiplying the spin box's int by it is done in 64 bits: 4096 gives 4294967296,
// which an int could not hold.
constexpr std::int64_t kMegabyte = 1024 * 1024;

// Two decimals: 1572864 bytes give "1.50".
QString megabytes(std::int64_t bytes)
{
    return QString::number(double(bytes) / double(kMegabyte), 'f', 2);
}

} // namespace

// encoding_ and recording_ are taken once, here. recording_ stays the number that current()
// compares with, even after app.reviewEdits has moved on to another recording.
ReviewController::ReviewController(AppContext& app, PreviewWindow& window, QString recordingFile)
    : QObject(&window), app_(app), window_(window), recordingFile_(std::move(recordingFile)),
      encoding_(app.reviewEncoding), recording_(app.reviewEdits.recording())
{
    estimateDelay_.setSingleShot(true);
    estimateDelay_.setInterval(kEstimateDelayMs);
    playDelay_.setSingleShot(true);
    // openFrames may be unset; the opener then hands back a null cursor instead of calling it.
    pictures_ = std::make_unique<ReviewPictures>(
        this, window_.图片框1->contentsRect().size(),
        [open = encoding_.openFrames, file = recordingFile_] {
            return open ? open(file) : std::unique_ptr<FrameCursor>();
        },
        [this](int frame, const QImage& picture) { onPicture(frame, picture); });
    // Frame 0 matches the initial wanted_, so onPicture accepts it. The picture and the time line
    // may arrive in either order: both callbacks call playOn, which starts nothing until both are
    // there.
    pictures_->request(0);
    bind();
    showEdits();
    // Nothing can be edited before the time line is known.
    window_.按钮_保存->setEnabled(false);
    window_.标签_预计大小->setText(output_text::kEstimating);
    timelineTask_ = std::make_unique<BackgroundTask<gif::GifTimeline>>(
        this, [read = encoding_.readTimeline, file = recordingFile_](const auto&, const auto&) { return read(file); },
        nullptr, [this](const gif::GifTimeline& timeline) { onTimeline(timeline); });
}

ReviewController::~ReviewController()
{
    // The tasks are cancelled and waited for before the window goes.
    saveTask_.reset();
    estimates_.clear();
    timelineTask_.reset();
    pictures_.reset();
}

// Trims, cuts and crops can be turned down by ReviewEdits, so their lambdas pass its answer on.
// Scale, quality, size limit and revert report true through the comma operator and need no refusal
// text.
void ReviewController::bind()
{
    PreviewWindow& w = window_;
    ReviewTimeline* timeline = w.时间轴;
    connect(timeline, &ReviewTimeline::positionChosen, this, &ReviewController::showFrame);
    connect(timeline, &ReviewTimeline::playToggleRequested, this, &ReviewController::togglePlaying);
    connect(timeline, &ReviewTimeline::trimStartRequested, this, [this](int cs) {
        change([cs](ReviewEdits& edits) { return edits.setTrimStart(cs); }, output_text::kNothingLeft);
    });
    connect(timeline, &ReviewTimeline::trimEndRequested, this, [this](int cs) {
        change([cs](ReviewEdits& edits) { return edits.setTrimEnd(cs); }, output_text::kNothingLeft);
    });
    connect(timeline, &ReviewTimeline::cutRequested, this, [this](int startCs, int endCs) {
        window_.时间轴->clearSelection();
        change([=](ReviewEdits& edits) { return edits.cut({startCs, endCs}); }, output_text::kNothingLeft);
    });
    connect(w.按钮_剪切, &QPushButton::clicked, this, &ReviewController::cutSelection);
    connect(w.裁剪框, &CropBand::cropChosen, this, [this](const QRect& pixels) {
        change([pixels](ReviewEdits& edits) { return edits.setCrop(pixels); }, output_text::kCropOutside);
    });
    connect(w.组合框_缩放, &QComboBox::currentIndexChanged, this, [this] {
        const int percent = window_.组合框_缩放->currentData().toInt();
        change([percent](ReviewEdits& edits) { return edits.setScalePercent(percent), true; });
    });
    connect(w.组合框_质量, &QComboBox::currentIndexChanged, this,
            [this](int step) { change([step](ReviewEdits& edits) { return edits.setQuality(step), true; }); });
    // Shared by the tick box and the number field, as either one changes the limit. 0 stands for
    // no limit; a ticked box with 5 gives 5242880 bytes.
    const auto limitChanged = [this] {
        const std::int64_t limit =
            window_.复选框_大小上限->isChecked() ? window_.编辑框_大小上限->value() * kMegabyte : 0;
        change([limit](ReviewEdits& edits) { return edits.setMaxBytes(limit), true; });
    };
    connect(w.复选框_大小上限, &QCheckBox::toggled, this, limitChanged);
    connect(w.编辑框_大小上限, &QSpinBox::valueChanged, this, limitChanged);
    connect(w.按钮_还原, &QPushButton::clicked, this, [this] {
        window_.时间轴->clearSelection();
        change([](ReviewEdits& edits) { return edits.revert(), true; });
    });
    connect(w.按钮_播放, &QPushButton::clicked, this, &ReviewController::togglePlaying);
    connect(w.按钮_保存, &QPushButton::clicked, this, &ReviewController::save);
    connect(w.按钮_取消, &QPushButton::clicked, this, [this] {
        if (saveTask_)
            saveTask_->cancel();
    });
    connect(&estimateDelay_, &QTimer::timeout, this, &ReviewController::startEstimate);
    connect(&playDelay_, &QTimer::timeout, this, &ReviewController::playNext);
}

bool ReviewController::showsCurrentRecording() const
{
    return app_.reviewEdits.recording() == recording_;
}

// More than a test: once the recording has been replaced, it stops the waiting estimate, cancels
// the running ones and disables the controls under a notice. Call it before changing
// app.reviewEdits, or the edit would land on the other recording.
bool ReviewController::current()
{
    if (app_.reviewEdits.recording() == recording_)
        return true;
    // A recording begun while this window was open replaced the one it
    // shows: the edits kept now are that recording's.
    estimateDelay_.stop();
    for (auto& [generation, task] : estimates_)
        task->cancel();
    // A result already on its way when its task was cancelled now carries an old number, and
    // onEstimate drops it.
    ++estimateGeneration_;
    for (QWidget* control : editControls())
        control->setEnabled(false);
    window_.编辑框_大小上限->setEnabled(false);
    window_.标签_预计大小->setText(output_text::kReviewReplaced);
    return false;
}

// The controls' edits all pass through here, so that the check for a replaced recording comes
// before each of them.
void ReviewController::change(const std::function<bool(ReviewEdits&)>& edit, const QString& refusal)
{
    if (!current())
        return;
    edit(app_.reviewEdits) ? editsChanged() : refuse(refusal);
}

void ReviewController::onTimeline(const gif::GifTimeline& timeline)
{
    timelineTask_.reset();
    if (!current())
        return;
    // A time line without frames counts as a failure too. timelineRead_ then stays false, which
    // keeps estimates, playing and saving off.
    if (!timeline.error.isEmpty() || timeline.delaysCs.empty()) {
        window_.标签_预计大小->setText(timeline.error.isEmpty() ? output_text::kEstimateFailed : timeline.error);
        return;
    }
    // Set before editsChanged and playOn below, which would otherwise skip the first estimate and
    // the start of playing. The time line also needs its frames by then, because playOn reads the
    // frame times from it.
    timelineRead_ = true;
    app_.reviewEdits.setRecording(timeline.size, timeline.delaysCs);
    window_.时间轴->setFrames(timeline.delaysCs);
    window_.裁剪框->setPictureSize(timeline.size);
    window_.按钮_保存->setEnabled(true);
    editsChanged();
    playOn();
}

void ReviewController::showEdits()
{
    const ReviewEdits& edits = app_.reviewEdits;
    const gif::GifEdit& edit = edits.edit();
    PreviewWindow& w = window_;
    w.时间轴->setTrim(edit.fromCs, edits.trimEndCs());
    w.时间轴->setCuts(edit.cuts);
    w.裁剪框->setCrop(edit.crop);
    // Shown, not chosen: the controls' own signals would edit again.
    const QSignalBlocker scale(w.组合框_缩放), quality(w.组合框_质量), limited(w.复选框_大小上限),
        limit(w.编辑框_大小上限);
    // findData gives -1 for a percentage the list does not have; the first entry is selected then.
    w.组合框_缩放->setCurrentIndex(std::max(0, w.组合框_缩放->findData(edit.scalePercent)));
    w.组合框_质量->setCurrentIndex(edit.quality);
    w.复选框_大小上限->setChecked(edit.maxBytes > 0);
    w.编辑框_大小上限->setEnabled(edit.maxBytes > 0);
    // Without a limit the number field keeps its last value, so ticking the box again brings that
    // limit back.
    if (edit.maxBytes > 0)
        w.编辑框_大小上限->setValue(int(edit.maxBytes / kMegabyte));
}

void ReviewController::editsChanged()
{
    showEdits();
    if (!timelineRead_)
        return;
    // What an estimate under way measures is out of date now.
    for (auto& [generation, task] : estimates_)
        task->cancel();
    ++estimateGeneration_;
    window_.标签_预计大小->setText(output_text::kEstimating);
    // Starting a running timer begins its wait anew: edits at 0, 200 and 300 ms lead to a single
    // estimate, at 700 ms.
    estimateDelay_.start();
}

// The message alone would leave the control at the refused value; showEdits puts the stored one
// back.
void ReviewController::refuse(const QString& text)
{
    app_.platform.dialogs->messageBox(text, core_text::kMessageTitle, msgbox::Buttons::Ok);
    showEdits();
}

void ReviewController::showFrame(int frame)
{
    setPlaying(false);
    want(frame);
}

void ReviewController::want(int frame)
{
    wanted_ = frame;
    window_.时间轴->setPosition(frame);
    // wanted_ has changed even though no request follows. With frame 3 shown and 5 asked for,
    // going back to 3 ends here, and the late picture of 5 no longer matches in onPicture.
    if (frame == shown_)
        return;
    pictures_->request(frame);
}

void ReviewController::onPicture(int frame, const QImage& picture)
{
    // A picture asked for before the newest request is not shown.
    if (frame != wanted_)
        return;
    shown_ = frame;
    window_.图片框1->setPicture(picture);
    playOn();
}

// Times one frame, and only once the wanted picture is on the screen: a slow picture holds playing
// up rather than being skipped.
void ReviewController::playOn()
{
    if (!playing_ || !timelineRead_ || shown_ != wanted_ || shown_ < 0)
        return;
    const ReviewTimeline& timeline = *window_.时间轴;
    // A frame lasts until the next one starts, so for the last frame this asks for the start one
    // past the end. Centiseconds times 10 are milliseconds: 8 cs wait 80 ms, and a frame of 0 cs
    // waits 10 ms.
    playDelay_.start(10 * std::max(1, timeline.frameStartCs(shown_ + 1) - timeline.frameStartCs(shown_)));
}

void ReviewController::playNext()
{
    // What a save keeps: the next kept frame, or the first one again once
    // past the last.
    const ReviewTimeline& timeline = *window_.时间轴;
    const ReviewEdits& edits = app_.reviewEdits;
    // With 5 frames and frame 3 shown, the order tried is 4, 0, 1, 2, 3. Without a kept frame the
    // loop runs out and no picture is requested.
    for (int i = 1; i <= timeline.frameCount(); ++i) {
        const int candidate = (shown_ + i) % timeline.frameCount();
        if (edits.keeps(timeline.frameStartCs(candidate))) {
            want(candidate);
            return;
        }
    }
}

// Stopping the timer is what holds the picture, since playNext does not look at playing_. A
// picture still on its way is shown, but playOn then starts no new wait.
void ReviewController::setPlaying(bool playing)
{
    playing_ = playing;
    window_.按钮_播放->setText(playing ? ui_text::kPause : ui_text::kPlay);
    if (playing)
        playOn();
    else
        playDelay_.stop();
}

void ReviewController::togglePlaying()
{
    setPlaying(!playing_);
}

void ReviewController::cutSelection()
{
    const auto span = window_.时间轴->selection();
    if (!span)
        return;
    ReviewTimeline& timeline = *window_.时间轴;
    timeline.clearSelection();
    // Both ends of the selection are frames to cut, so the span runs to the start of the frame
    // after the last. With frames of 10 cs, selecting 2 to 4 cuts from 20 to 50 cs.
    const gif::TimeSpan cut{timeline.frameStartCs(span->first), timeline.frameStartCs(span->second + 1)};
    change([cut](ReviewEdits& edits) { return edits.cut(cut); }, output_text::kNothingLeft);
}

void ReviewController::startEstimate()
{
    if (!current())
        return;
    // Kept by value for the callback: estimateGeneration_ may have moved on by the time the result
    // comes.
    const int generation = estimateGeneration_;
    estimates_[generation] = std::make_unique<EditTask>(
        this,
        [edit = encoding_.edit, file = recordingFile_,
         choices = app_.reviewEdits.edit()](const std::atomic<bool>& cancel, const EditTask::Progress&) {
            // No output: only the size is measured.
            return edit(file, choices, QString(), gif::EditControl{nullptr, &cancel});
        },
        nullptr, [this, generation](const gif::EditResult& result) { onEstimate(generation, result); });
}

void ReviewController::onEstimate(int generation, const gif::EditResult& result)
{
    estimates_.erase(generation);
    // The number is checked besides the cancelled flag because a task may finish before its cancel
    // takes effect, with a size for choices that no longer hold.
    if (generation != estimateGeneration_ || result.cancelled)
        return;
    QString text;
    if (!result.ok) {
        text = result.error.isEmpty() ? output_text::kEstimateFailed : result.error;
    } else {
        text = output_text::kEstimateBytes.arg(megabytes(result.bytes));
        // A size limit chooses the quality and the scale: say which.
        if (app_.reviewEdits.edit().maxBytes > 0)
            text += output_text::kEstimateQuality.arg(ui_text::kQualityNames[result.quality]).arg(result.scalePercent);
    }
    window_.标签_预计大小->setText(text);
}

void ReviewController::save()
{
    // saveTask_ is set for as long as a save runs, so a second request meanwhile does nothing.
    if (saveTask_ || !timelineRead_ || !current())
        return;
    if (refuseWhileHeld(app_))
        return;
    // Nothing edited: the save F4 makes.
    if (!app_.reviewEdits.edited()) {
        saveRecording(app_);
        return;
    }
    app_.mainIntents.setStatusToolTip(QString());
    const std::optional<QString> path = askSavePath(app_);
    if (!path)
        return;
    // Held like any save: a start or another save waits for this one.
    saveHold_ = std::make_unique<RecordingHold>(app_);
    app_.mainIntents.setStatusText(output_text::kSaving);
    setSaving(true);
    // This function returns while the task still runs, so both lambdas carry their own copy of the
    // path, and the work its own copy of the choices.
    saveTask_ = std::make_unique<EditTask>(
        this,
        [edit = encoding_.edit, file = recordingFile_, choices = app_.reviewEdits.edit(),
         output = *path](const std::atomic<bool>& cancel, const EditTask::Progress& progress) {
            return edit(file, choices, output, gif::EditControl{progress, &cancel});
        },
        [this](double fraction) { window_.进度条_保存->setValue(int(fraction * 100)); },
        [this, output = *path](const gif::EditResult& result) { onSaved(output, result); });
}

void ReviewController::onSaved(const QString& path, const gif::EditResult& result)
{
    saveTask_.reset();
    // Released before the outcome is reported, so that an error box left open does not keep other
    // saves or a start waiting.
    saveHold_.reset();
    setSaving(false);
    // The recording itself is untouched whatever happened: it stays as it
    // was, and unsaved unless this file holds it.
    if (result.ok) {
        recordSaved(app_, path);
    } else if (result.cancelled) {
        app_.mainIntents.setStatusText(output_text::kSaveCancelled);
    } else {
        app_.mainIntents.setStatusText(output_text::kSaveFailed);
        app_.platform.dialogs->messageBox(result.error.isEmpty() ? output_text::kSaveFailed : result.error,
                                          core_text::kMessageTitle, msgbox::Buttons::Ok);
    }
}

// The limit's number field is left out because it also depends on the tick box; current() and
// setSaving set it themselves. The play button is left out too, so playing can be paused and
// resumed during a save.
std::vector<QWidget*> ReviewController::editControls() const
{
    PreviewWindow& w = window_;
    return {w.时间轴, w.裁剪框, w.按钮_还原, w.按钮_剪切, w.组合框_缩放, w.组合框_质量, w.复选框_大小上限, w.按钮_保存};
}

void ReviewController::setSaving(bool saving)
{
    PreviewWindow& w = window_;
    w.进度条_保存->setValue(0);
    w.进度条_保存->setVisible(saving);
    w.按钮_取消->setVisible(saving);
    // The choices stay as they are while their file is written.
    for (QWidget* control : editControls())
        control->setEnabled(!saving);
    // The end of a save must not enable the number field while the limit is off.
    w.编辑框_大小上限->setEnabled(!saving && w.复选框_大小上限->isChecked());
}

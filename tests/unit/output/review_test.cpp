// The review in the preview window, on the fake platform with a fake
// re-encoder: keys trim the recording, bad edits are refused with a message,
// the edits outlive the window until the next recording, the estimate waits
// for the choices to rest and drops a stale one, and a save with edits runs
// in the background with its progress and a cancel that leaves the
// recording saveable.
#include "animated_gif.h"
#include "support/app_fixture.h"
#include "support/modal_driver.h"
#include "support/waits.h"
#include "support/worker_latch.h"

#include "output/output_texts.h"
#include "output/preview_save.h"
#include "output/recording_file_name.h"
#include "recording/frame_tick.h"
#include "recording/recording_control.h"
#include "ui/crop_band.h"
#include "ui/preview_window.h"
#include "ui/review_timeline.h"

#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <mutex>
#include <set>
#include <thread>

namespace {

constexpr std::int64_t kMegabyte = 1024 * 1024;

// The re-encoder as the review sees it. Every call is kept; an estimate or
// a save may be held until the review cancels it.
class FakeEncoding {
public:
    struct Call {
        gif::GifEdit edit;
        QString output;
        bool cancelSeen = false;
    };

    ReviewEncoding encoding()
    {
        return {[](const QString&) {
                    return gif::GifTimeline{QSize(8, 8), {10, 10, 10, 10, 10}, {}};
                },
                [this](const QString&, const gif::GifEdit& edit, const QString& output,
                       const gif::EditControl& control) { return run(edit, output, control); },
                [this](const QString&) -> std::unique_ptr<FrameCursor> { return std::make_unique<Frames>(*this); }};
    }

    // Frame n is 8 x 8 pixels of this colour.
    static QRgb colour(int frame) { return qRgb(40 * frame, 255 - 40 * frame, 7); }
    // From now on every frame read waits for this latch.
    void holdFrames(WorkerLatch& latch)
    {
        const std::lock_guard lock(mutex_);
        framesLatch_ = &latch;
    }

    std::vector<Call> calls()
    {
        const std::lock_guard lock(mutex_);
        return calls_;
    }
    std::vector<Call> estimates()
    {
        std::vector<Call> found;
        for (const Call& call : calls())
            if (call.output.isEmpty())
                found.push_back(call);
        return found;
    }
    // The next estimate is held until it is cancelled.
    void holdNextEstimate()
    {
        const std::lock_guard lock(mutex_);
        holdEstimate_ = true;
    }
    // What the saves do from now on.
    enum class Save { HeldUntilCancelled, Fails, Succeeds };
    void setSave(Save save)
    {
        const std::lock_guard lock(mutex_);
        save_ = save;
    }

private:
    class Frames : public FrameCursor {
    public:
        explicit Frames(FakeEncoding& owner) : owner_(owner) {}
        bool next(QImage& frame) override
        {
            WorkerLatch* latch;
            {
                const std::lock_guard lock(owner_.mutex_);
                latch = owner_.framesLatch_;
            }
            if (latch)
                latch->pass();
            if (read_ == 5)
                return false;
            frame = QImage(8, 8, QImage::Format_RGB32);
            frame.fill(colour(read_++));
            return true;
        }

    private:
        FakeEncoding& owner_;
        int read_ = 0;
    };

    // Waits for the review's cancel, as long as a passing run could take.
    static bool waitForCancel(const gif::EditControl& control)
    {
        QElapsedTimer waited;
        waited.start();
        while (!control.cancel->load() && waited.elapsed() < testwait::kDeadlineMs)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return control.cancel->load();
    }

    gif::EditResult run(const gif::GifEdit& edit, const QString& output, const gif::EditControl& control)
    {
        bool hold = false;
        Save save;
        std::size_t index;
        {
            const std::lock_guard lock(mutex_);
            hold = output.isEmpty() && std::exchange(holdEstimate_, false);
            save = save_;
            index = calls_.size();
            calls_.push_back({edit, output});
        }
        gif::EditResult result;
        if (output.isEmpty()) {
            if (hold && waitForCancel(control)) {
                result.cancelled = true;
            } else {
                result.ok = true;
                result.bytes = kMegabyte * (edit.quality + 1);
                result.quality = edit.quality;
                result.scalePercent = edit.scalePercent;
            }
        } else if (save == Save::HeldUntilCancelled) {
            control.progress(0.5);
            result.cancelled = waitForCancel(control);
        } else if (save == Save::Fails) {
            result.error = QStringLiteral("磁盘已满");
        } else {
            control.progress(1.0);
            result.ok = true;
        }
        const std::lock_guard lock(mutex_);
        calls_[index].cancelSeen = control.cancel->load();
        return result;
    }

    std::mutex mutex_;
    std::vector<Call> calls_;
    bool holdEstimate_ = false;
    WorkerLatch* framesLatch_ = nullptr;
    Save save_ = Save::Succeeds;
};

// The frame the picture box shows, by its colour; -1 for none.
int shownFrame(const PreviewWindow& window)
{
    const QImage& picture = window.图片框1->picture();
    if (picture.isNull())
        return -1;
    for (int frame = 0; frame < 5; ++frame)
        if (picture.pixel(0, 0) == FakeEncoding::colour(frame))
            return frame;
    return -1;
}

void press(QWidget& widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&widget, &event);
}

void mouse(QWidget& widget, QEvent::Type type, QPointF at)
{
    QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

void drag(QWidget& widget, QPointF from, QPointF to)
{
    mouse(widget, QEvent::MouseButtonPress, from);
    mouse(widget, QEvent::MouseMove, to);
    mouse(widget, QEvent::MouseButtonRelease, to);
}

class ReviewTest : public AppFixture {
protected:
    ReviewTest()
    {
        spy->fileBytes = animatedGif(5);
        app->reviewEncoding = encoder.encoding();
    }

    // Opens the review and calls `act` once its time line is read; `act`
    // closes the window (at once or from a later whenReady).
    void review(const std::function<void(PreviewWindow&)>& act)
    {
        driveModals([&] { previewRecording(*app); },
                    [&](QWidget& window) {
                        auto& review = *qobject_cast<PreviewWindow*>(&window);
                        whenReady(
                            window, [&review] { return review.时间轴->frameCount() == 5; },
                            [&review, act] { act(review); });
                    });
    }

    std::vector<QString> messages() const
    {
        std::vector<QString> texts;
        for (const auto& shown : fake.dialogs.messages)
            texts.push_back(shown.text);
        return texts;
    }

    QString folder() { return fake.files.programDirectory(); }

    FakeEncoding encoder;
};

TEST_F(ReviewTest, KeysTrimAndTheEditsOutliveTheWindowUntilTheNextRecording)
{
    int shown = -1;
    review([&](PreviewWindow& window) {
        ReviewTimeline& timeline = *window.时间轴;
        press(timeline, Qt::Key_Home); // stops the playing begun on opening, at the first frame
        press(timeline, Qt::Key_Right);
        press(timeline, Qt::Key_Right);
        press(timeline, Qt::Key_BracketLeft); // from frame 2: 20 cs
        press(timeline, Qt::Key_End);
        press(timeline, Qt::Key_Left);
        press(timeline, Qt::Key_BracketRight); // to the end of frame 3: 40 cs
        // The picture shows the frame stepped to, also one step back.
        whenReady(
            window, [&] { return shownFrame(window) == 3; },
            [&] {
                shown = shownFrame(window);
                window.close();
            });
    });
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(app->reviewEdits.edit().fromCs, 20);
    EXPECT_EQ(app->reviewEdits.edit().toCs, 40);

    // Opened again: the same edits, shown on the time line.
    int shownFrom = -1, shownTo = -1;
    review([&](PreviewWindow& window) {
        shownFrom = window.时间轴->trimFromCs();
        shownTo = window.时间轴->trimToCs();
        window.按钮1->click();
    });
    EXPECT_EQ(shownFrom, 20);
    EXPECT_EQ(shownTo, 40);
    EXPECT_TRUE(app->reviewEdits.edited());

    // The next recording has edits of its own.
    s().captureRect = CaptureRect{0, 0, 40, 30};
    startRecording(*app);
    stopRecording(*app);
    EXPECT_FALSE(app->reviewEdits.edited());
}

TEST_F(ReviewTest, PlayingShowsOnlyWhatASaveKeeps)
{
    std::vector<int> played;
    review([&](PreviewWindow& window) {
        ReviewTimeline& timeline = *window.时间轴;
        press(timeline, Qt::Key_Home); // stops the playing begun on opening, at the first frame
        press(timeline, Qt::Key_Right);
        press(timeline, Qt::Key_BracketLeft); // from frame 1
        press(timeline, Qt::Key_End);
        press(timeline, Qt::Key_Left);
        press(timeline, Qt::Key_BracketRight); // to frame 3
        press(timeline, Qt::Key_Left);
        press(timeline, Qt::Key_Right, Qt::ShiftModifier);
        press(timeline, Qt::Key_Left, Qt::ShiftModifier);
        press(timeline, Qt::Key_Delete); // frame 2 cut: frames 1 and 3 kept
        whenReady(
            window, [&] { return shownFrame(window) == 2; },
            [&] {
                press(timeline, Qt::Key_Space);
                // Each picture shown in turn.
                whenReady(
                    window,
                    [&] {
                        const int frame = shownFrame(window);
                        if (played.empty() || played.back() != frame)
                            played.push_back(frame);
                        return played.size() >= 12;
                    },
                    [&] { window.close(); });
            });
    });
    ASSERT_GE(played.size(), 12u);
    const std::set<int> shown(played.begin() + 1, played.end());
    EXPECT_EQ(shown, (std::set<int>{1, 3}));
}

TEST_F(ReviewTest, AStepIsAnsweredAtOnceAndItsPictureIsReadOffTheGuiThread)
{
    WorkerLatch latch, held;
    bool answered = false, keptAnswered = false;
    int before = -1, after = -1;
    review([&](PreviewWindow& window) {
        ReviewTimeline& timeline = *window.时间轴;
        press(timeline, Qt::Key_Space); // paused
        whenReady(
            window, [&] { return shownFrame(window) >= 0; },
            [&] {
                // Every read from now on waits: a step that read on the GUI
                // thread would not come back until the latch's deadline.
                encoder.holdFrames(latch);
                press(timeline, Qt::Key_End);
                answered = timeline.position() == 4 && !latch.forced();
                before = shownFrame(window);
                latch.open();
                whenReady(
                    window, [&] { return shownFrame(window) == 4; },
                    [&] {
                        after = shownFrame(window);
                        // One step back is among the frames kept: no read.
                        encoder.holdFrames(held);
                        press(timeline, Qt::Key_Left);
                        whenReady(
                            window, [&] { return shownFrame(window) == 3; },
                            [&] {
                                keptAnswered = !held.forced();
                                held.open();
                                window.close();
                            });
                    });
            });
    });
    EXPECT_TRUE(answered);
    EXPECT_NE(before, 4);
    EXPECT_EQ(after, 4);
    EXPECT_TRUE(keptAnswered);
}

TEST_F(ReviewTest, APreviewAskedForDuringTheReviewBringsItToTheFront)
{
    int handed = 0;
    bool stillShown = false;
    const QStringList titles = driveModals([&] { previewRecording(*app); },
                                           [&](QWidget& window) {
                                               // A second window would be one too many.
                                               if (++handed > 1) {
                                                   window.close();
                                                   return;
                                               }
                                               auto& review = *qobject_cast<PreviewWindow*>(&window);
                                               whenReady(
                                                   window, [&review] { return review.时间轴->frameCount() == 5; },
                                                   [&] {
                                                       QTimer::singleShot(0, &window, [&] {
                                                           previewRecording(*app); // F3 again
                                                           stillShown = app->preview == &review && review.isVisible();
                                                           window.close();
                                                       });
                                                   });
                                           });
    EXPECT_EQ(titles, QStringList{QStringLiteral("预览动画")});
    EXPECT_TRUE(stillShown);
}

TEST_F(ReviewTest, EditsThatLeaveNothingOrCropOutsideThePictureAreRefusedWithAMessage)
{
    QString readout;
    review([&](PreviewWindow& window) {
        ReviewTimeline& timeline = *window.时间轴;
        press(timeline, Qt::Key_Home);         // stops the playing begun on opening, at the first frame
        press(timeline, Qt::Key_BracketRight); // kept: frame 0
        press(timeline, Qt::Key_Right);
        press(timeline, Qt::Key_BracketLeft); // from frame 1: nothing left
        press(timeline, Qt::Key_Home);
        press(timeline, Qt::Key_End, Qt::ShiftModifier);
        window.按钮_剪切->click(); // all of it
        // The 8 x 8 picture lies unscaled in the middle of the box: a drag
        // in the box's corner is outside it, one over its bottom right
        // corner is clamped.
        CropBand& band = *window.裁剪框;
        drag(band, QPointF(2, 2), QPointF(20, 20));
        const QPointF middle = band.pictureArea().center();
        drag(band, middle, middle + QPointF(30, 30));
        readout = band.sizeReadout();
        window.close();
    });
    EXPECT_EQ(messages(),
              (std::vector<QString>{output_text::kNothingLeft, output_text::kNothingLeft, output_text::kCropOutside}));
    const gif::GifEdit& edit = app->reviewEdits.edit();
    EXPECT_EQ(edit.fromCs, 0);
    EXPECT_EQ(edit.toCs, 10);
    EXPECT_TRUE(edit.cuts.empty());
    EXPECT_EQ(edit.crop, QRect(4, 4, 4, 4));
    EXPECT_EQ(readout, QStringLiteral("4 × 4"));
}

TEST_F(ReviewTest, TheEstimateWaitsForTheChoicesToRestAndAStaleOneIsCancelled)
{
    encoder.holdNextEstimate();
    QString shown;
    review([&](PreviewWindow& window) {
        // The estimate of the recording as it is, held.
        whenReady(
            window, [&] { return encoder.estimates().size() == 1; },
            [&] {
                // Three changes at once: one estimate, of all three.
                window.组合框_缩放->setCurrentIndex(1);
                window.组合框_质量->setCurrentIndex(1);
                window.复选框_大小上限->setChecked(true);
                whenReady(
                    window, [&] { return window.标签_预计大小->text() != output_text::kEstimating; },
                    [&] {
                        shown = window.标签_预计大小->text();
                        window.close();
                    });
            });
    });
    const std::vector<FakeEncoding::Call> estimates = encoder.estimates();
    ASSERT_EQ(estimates.size(), 2u);
    EXPECT_TRUE(estimates[0].cancelSeen);
    EXPECT_EQ(estimates[0].edit.scalePercent, 100);
    EXPECT_FALSE(estimates[1].cancelSeen);
    EXPECT_EQ(estimates[1].edit.scalePercent, 75);
    EXPECT_EQ(estimates[1].edit.quality, 1);
    EXPECT_EQ(estimates[1].edit.maxBytes, 10 * kMegabyte);
    EXPECT_EQ(shown, QStringLiteral("预计大小: 2.00 MB(质量 较小, 缩放 75%)"));
}

TEST_F(ReviewTest, ASaveWithEditsRunsInTheBackgroundAndACancelOrAFailureLeavesTheRecordingSaveable)
{
    s().hasUnsavedRecording = 1;
    const QString cancelled = folder() + QStringLiteral("/cancelled.gif");
    const QString failed = folder() + QStringLiteral("/failed.gif");
    const QString saved = folder() + QStringLiteral("/saved.gif");
    fake.dialogs.saveAnswers = {cancelled, failed, saved};
    encoder.setSave(FakeEncoding::Save::HeldUntilCancelled);

    struct Seen {
        bool cancelShown = false;
        bool saveEnabled = true;
        QString status;
        int unsaved = -1;
    } whileSaving, afterCancel, afterFailure;
    // The proposed name is the recording's start on the wall clock as the
    // save works it out: between what it is before and after the review.
    const QString earliestName = recordingFileName(recordingStart(*app));
    review([&](PreviewWindow& window) {
        press(*window.时间轴, Qt::Key_Home); // stops the playing begun on opening, at the first frame
        press(*window.时间轴, Qt::Key_Right);
        press(*window.时间轴, Qt::Key_BracketLeft);
        window.按钮_保存->click();
        // The event loop goes on while the file is written.
        whenReady(
            window, [&] { return window.进度条_保存->value() == 50; },
            [&] {
                whileSaving = {window.按钮_取消->isVisible(), window.按钮_保存->isEnabled(), status(),
                               s().hasUnsavedRecording};
                window.按钮_取消->click();
                whenReady(
                    window, [&] { return !window.进度条_保存->isVisible(); },
                    [&] {
                        afterCancel = {window.按钮_取消->isVisible(), window.按钮_保存->isEnabled(), status(),
                                       s().hasUnsavedRecording};
                        encoder.setSave(FakeEncoding::Save::Fails);
                        window.按钮_保存->click();
                        whenReady(
                            window, [&] { return !fake.dialogs.messages.empty(); },
                            [&] {
                                afterFailure = {false, window.按钮_保存->isEnabled(), status(),
                                                s().hasUnsavedRecording};
                                encoder.setSave(FakeEncoding::Save::Succeeds);
                                window.按钮_保存->click();
                                whenReady(
                                    window, [&] { return status() == output_text::kSaved; }, [&] { window.close(); });
                            });
                    });
            });
    });
    EXPECT_TRUE(whileSaving.cancelShown);
    EXPECT_FALSE(whileSaving.saveEnabled);
    EXPECT_EQ(whileSaving.status, output_text::kSaving);

    EXPECT_FALSE(afterCancel.cancelShown);
    EXPECT_TRUE(afterCancel.saveEnabled);
    EXPECT_EQ(afterCancel.status, output_text::kSaveCancelled);
    EXPECT_EQ(afterCancel.unsaved, 1);

    EXPECT_EQ(afterFailure.status, output_text::kSaveFailed);
    EXPECT_EQ(afterFailure.unsaved, 1);
    EXPECT_EQ(messages(), std::vector<QString>{QStringLiteral("磁盘已满")});

    EXPECT_EQ(s().hasUnsavedRecording, 0);
    EXPECT_EQ(app->lastSavedFile, saved);
    // Every save with the edits, from the recording's file; the encoder
    // itself wrote only that file.
    std::vector<QString> outputs;
    for (const FakeEncoding::Call& call : encoder.calls())
        if (!call.output.isEmpty()) {
            outputs.push_back(call.output);
            EXPECT_EQ(call.edit.fromCs, 10);
        }
    EXPECT_EQ(outputs, (std::vector<QString>{cancelled, failed, saved}));
    EXPECT_EQ(spy->writtenPaths.size(), 1u);
    // The dialog as F4 opens it, with the proposed name.
    ASSERT_EQ(fake.dialogs.saveProposedNames.size(), 3u);
    EXPECT_LE(earliestName, fake.dialogs.saveProposedNames[0]);
    EXPECT_GE(recordingFileName(recordingStart(*app)), fake.dialogs.saveProposedNames[0]);
}

// Mend: F1 works while the review is open; the recording it begins is not
// the one the window shows, so the window edits and saves nothing (an edit
// was taken as one of the new, empty recording: refused as leaving nothing).
TEST_F(ReviewTest, ARecordingBegunWhileTheReviewIsOpenIsNotEditedByIt)
{
    s().captureRect = CaptureRect{0, 0, 40, 30};
    w().编辑框_帧间隔->setText(QStringLiteral("100"));
    bool saveEnabled = true;
    QString shown;
    review([&](PreviewWindow& window) {
        fake.hotkeys.press(hotkey::kModNone, hotkey::kVkF1);
        ASSERT_TRUE(recordingRuns(*app));
        press(*window.时间轴, Qt::Key_Right);
        press(*window.时间轴, Qt::Key_BracketLeft);
        window.按钮_保存->click();
        saveEnabled = window.按钮_保存->isEnabled();
        shown = window.标签_预计大小->text();
        window.close();
    });
    fake.hotkeys.press(hotkey::kModNone, hotkey::kVkF1 + 1);
    EXPECT_TRUE(fake.dialogs.messages.empty());
    EXPECT_TRUE(fake.dialogs.saveProposedNames.empty());
    EXPECT_FALSE(app->reviewEdits.edited());
    EXPECT_FALSE(saveEnabled);
    EXPECT_EQ(shown, output_text::kReviewReplaced);
}

TEST_F(ReviewTest, ASaveWithNothingEditedIsTheSaveOfF4)
{
    s().captureRect = CaptureRect{0, 0, 40, 30};
    startRecording(*app);
    onRecordingTick(*app);
    stopRecording(*app);
    const QString path = folder() + QStringLiteral("/whole.gif");
    fake.dialogs.saveAnswers = {path};
    // The status the save gives, read before the window closes: once it is
    // closed, the mode watcher's next tick reports the end of the preview.
    QString saveStatus;
    review([&](PreviewWindow& window) {
        window.按钮_保存->click();
        saveStatus = status();
        window.close();
    });
    EXPECT_EQ(saveStatus, output_text::kSaved);
    EXPECT_EQ(spy->writtenPaths.back(), path);
    for (const FakeEncoding::Call& call : encoder.calls())
        EXPECT_TRUE(call.output.isEmpty());
}

} // namespace

// Commands from the command line, run in the program on the fake platform:
// each goes through the route of its button or hot key, is answered once,
// and is refused with a reason rather than left waiting behind a dialog or
// discarding an unsaved recording.
#include "support/app_fixture.h"
#include "support/modal_driver.h"

#include "app/control_routes.h"
#include "app/control_texts.h"
#include "core/recording_hold.h"
#include "recording/frame_tick.h"
#include "recording/recording_control.h"
#include "support/gif_decode.h"
#include "support/waits.h"
#include "gif/edit_texts.h"
#include "gif/encoder.h"
#include "ui/preview_window.h"

#include <QDateTime>
#include <QDir>
#include <QDialog>
#include <QFileInfo>
#include <QTimer>
#include <optional>

namespace {

// Sends control requests to the fixture's app and checks each answer against the app's state, the
// fake screen and dialogs, and the spy encoder. Most tests use the short helpers, which end in
// run() and need the answer before runControlRequest returns. Where the answer comes later, the
// test keeps its own optional and pumps the event loop until it is filled. hasUnsavedRecording
// links the steps of a test: a start sets it and a further start is refused while it stands, so
// tests clear it by hand between recordings.
class ControlCommands : public AppFixture {
protected:
    // Runs the request; the one answer it gives (a second one fails).
    ControlAnswer run(const ControlRequest& request)
    {
        // The optional tells "not answered" from any real answer, and being filled already exposes
        // a second one. The callback refers to this local variable, so run() suits only requests
        // that are answered before runControlRequest returns.
        std::optional<ControlAnswer> answer;
        runControlRequest(*app, request, [&answer](const ControlAnswer& given) {
            EXPECT_FALSE(answer) << "answered twice";
            answer = given;
        });
        EXPECT_TRUE(answer) << "not answered";
        // After a missing answer the default-made one lets the test go on to its other checks
        // instead of reading an empty optional.
        return answer.value_or(ControlAnswer{});
    }
    ControlAnswer start(std::optional<CaptureRect> area = std::nullopt)
    {
        // Without an area the request asks for the whole screen.
        return run(ControlRequest{ControlCommand::Start, area, {}});
    }
    ControlAnswer stop() { return run(ControlRequest{ControlCommand::Stop, {}, {}}); }
    ControlAnswer toggle() { return run(ControlRequest{ControlCommand::Toggle, {}, {}}); }
    ControlAnswer save(const QString& file) { return run(ControlRequest{ControlCommand::Save, {}, file}); }
    QString outFile(const QString& name) { return fake.files.programDirectory() + QLatin1Char('/') + name; }
    bool recording() { return recordingRuns(*app); }
    // A recording with one frame in the encoder, stopped.
    void recordAndStop()
    {
        // A failed ASSERT here leaves only this helper, not the test that called it; the test then
        // goes on with whatever state was reached.
        ASSERT_TRUE(start().ok);
        // The frame is put in by hand, so the stopped recording has something to save or preview
        // without a recording tick being run.
        spy->frames = {SpyEncoder::Frame{}};
        ASSERT_TRUE(stop().ok);
    }
};

TEST_F(ControlCommands, StartRecordsTheWholeScreenOrTheRectangleAndASecondStartIsRefused)
{
    const ControlAnswer started = start();
    EXPECT_TRUE(started.ok) << started.message.toStdString();
    EXPECT_TRUE(recording());
    EXPECT_EQ(s().captureRect, fake.screen.primaryRect());
    EXPECT_TRUE(w().单选框_全屏模式->isChecked());
    EXPECT_EQ(s().hasUnsavedRecording, 1);

    // Refused: the running recording goes on as it was, nothing asked.
    spy->frames = {SpyEncoder::Frame{}, SpyEncoder::Frame{}};
    // The rectangle differs from the running area and the encoder holds two frames, so a start
    // that replaced the recording would show in captureRect or in the frame count.
    const ControlAnswer again = start(CaptureRect{0, 0, 10, 10});
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.message, control_text::kAlreadyRecording);
    EXPECT_TRUE(recording());
    EXPECT_EQ(spy->frames.size(), 2u);
    EXPECT_EQ(s().captureRect, fake.screen.primaryRect());
    EXPECT_TRUE(fake.dialogs.messages.empty());

    EXPECT_TRUE(stop().ok);
    EXPECT_FALSE(recording());
    // Stands in for a save: the next start would otherwise be refused with kUnsavedFirst.
    s().hasUnsavedRecording = 0;
    ASSERT_TRUE(start(CaptureRect{10, 20, 310, 220}).ok);
    EXPECT_EQ(s().captureRect, (CaptureRect{10, 20, 310, 220}));
    // The rectangle is given by its edges, not by its size: 310 - 10 = 300 wide and 220 - 20 = 200
    // high.
    EXPECT_EQ(s().gifInfo.width, 300);
    EXPECT_EQ(s().gifInfo.height, 200);
    EXPECT_TRUE(w().单选框_区域模式->isChecked());
}

TEST_F(ControlCommands, StartRefusalsSayWhyAndShowNoDialog)
{
    enum class Setup { None, ZeroInterval, Unsaved, NoPictures };
    struct Case {
        const char* name;
        Setup setup;
        std::optional<CaptureRect> area;
        QString message; // empty: says the area leaves the screen
    };
    // The area cases need no setup, since the rectangle itself is the fault; the empty one has
    // left and right both at 5, so it is 0 wide although it is 25 high. The other cases pass no
    // area and break one condition of the app or the screen instead.
    const std::vector<Case> cases = {
        {"beyond the right edge", Setup::None, CaptureRect{600, 0, 641, 10}, QString()},
        {"above the top", Setup::None, CaptureRect{0, -1, 10, 10}, QString()},
        {"empty", Setup::None, CaptureRect{5, 5, 5, 30}, control_text::kAreaEmpty},
        {"unusable interval", Setup::ZeroInterval, std::nullopt, QStringLiteral("帧间隔必须大于0毫秒!")},
        {"unsaved recording", Setup::Unsaved, std::nullopt, control_text::kUnsavedFirst},
        {"a screen without pictures", Setup::NoPictures, std::nullopt, QStringLiteral("没有屏幕录制门户!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A refused area must not be left behind as the chosen one, so the rectangle from before
        // the start is kept for comparison.
        const CaptureRect before = s().captureRect;
        if (c.setup == Setup::ZeroInterval)
            w().编辑框_帧间隔->setText(QStringLiteral("0"));
        if (c.setup == Setup::Unsaved)
            s().hasUnsavedRecording = 1;
        if (c.setup == Setup::NoPictures)
            fake.screen.noFrames = QStringLiteral("没有屏幕录制门户!");
        // The counter is compared with its value before the start, so openings from earlier do not
        // matter.
        const int opened = fake.screen.framesOpened;

        const ControlAnswer answer = start(c.area);
        EXPECT_FALSE(answer.ok);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(answer.message.contains(QStringLiteral("超出屏幕"))) << answer.message.toStdString();
        } else {
            EXPECT_EQ(answer.message, c.message);
        }
        EXPECT_FALSE(recording());
        // The text after << is evaluated only when the expectation fails, so front() is reached
        // only when there is a message.
        EXPECT_TRUE(fake.dialogs.messages.empty()) << fake.dialogs.messages.front().text.toStdString();
        if (c.area) {
            EXPECT_EQ(s().captureRect, before);
        }
        if (c.setup == Setup::Unsaved) {
            EXPECT_EQ(s().hasUnsavedRecording, 1);
        }
        EXPECT_EQ(fake.screen.framesOpened, opened) << "pictures asked for";
        if (c.setup == Setup::NoPictures) {
            EXPECT_EQ(w().statusText(), c.message);
        }
        // Undoes all the setups, whichever the case used, so that every case begins with a usable
        // interval, nothing unsaved and a screen that has pictures.
        w().编辑框_帧间隔->setText(QStringLiteral("500"));
        s().hasUnsavedRecording = 0;
        fake.screen.noFrames.clear();
    }
}

// A screen that pushes its pictures may first ask the desktop for them: the
// start is answered once the first frame is taken, or refused with the
// reason when the pictures end before any came.
TEST_F(ControlCommands, AStartOnAPushingScreenIsAnsweredOnceItsFirstFrameIsTaken)
{
    fake.screen.pushesFrames = true;
    // Counts time on the event loop, as the start's own wait does.
    int ticks = 0;
    QTimer clock;
    clock.setInterval(20);
    QObject::connect(&clock, &QTimer::timeout, [&ticks] { ++ticks; });
    clock.start();
    // The pass with a picture comes first and ends with a stop and a cleared unsaved mark; without
    // these the second pass could not start.
    for (const bool pictureComes : {true, false}) {
        SCOPED_TRACE(pictureComes);
        std::optional<ControlAnswer> answer;
        int answers = 0;
        runControlRequest(*app, ControlRequest{ControlCommand::Start, {}, {}}, [&](const ControlAnswer& given) {
            answer = given;
            ++answers;
        });
        EXPECT_FALSE(answer) << "answered before any picture came";
        // The recording already counts as running while its start is still unanswered.
        ASSERT_TRUE(recording());
        if (pictureComes)
            fake.screen.deliverFrame(fake.screen.image);
        else
            fake.screen.endFrames(QStringLiteral("the user said no"));
        // The picture waits in the mailbox until the tick takes it: the
        // answer waits for the tick too.
        ASSERT_TRUE(testwait::pumpTicks(ticks, 3));
        EXPECT_FALSE(answer);
        // The tick is run by hand, and the answer is then awaited on the event loop, because the
        // start's wait notices the change there and not inside the tick.
        onRecordingTick(*app);
        ASSERT_TRUE(testwait::pumpUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(answer->ok, pictureComes) << answer->message.toStdString();
        if (pictureComes) {
            EXPECT_EQ(s().frameCount, 1);
            EXPECT_TRUE(stop().ok);
            s().hasUnsavedRecording = 0;
        } else {
            EXPECT_FALSE(recording());
            EXPECT_TRUE(answer->message.contains(QStringLiteral("the user said no"))) << answer->message.toStdString();
            EXPECT_EQ(s().hasUnsavedRecording, 0) << "nothing was recorded";
        }
        // Goes on pumping after the answer while answer and answers are still in scope, so a late
        // second answer would be counted.
        ASSERT_TRUE(testwait::pumpTicks(ticks, 3));
        EXPECT_EQ(answers, 1);
        fake.dialogs.messages.clear();
    }
}

TEST_F(ControlCommands, WhileHeldOrWhileAWindowWaitsOnlyTheStopRuns)
{
    ASSERT_TRUE(start().ok);
    {
        // The inner scope ends the hold before the dialog opens, so the refusals further down come
        // from the open window and not from the hold.
        const RecordingHold hold(*app);
        EXPECT_EQ(save(outFile(QStringLiteral("a.gif"))).message, recordingHeldText());
        EXPECT_EQ(status(), recordingHeldText());
    }
    // The dialog has the main window as its parent but lives on the stack: it is destroyed when
    // the test body ends, before the fixture's window, and so the parent does not delete it.
    QDialog open(main.get());
    open.setWindowModality(Qt::ApplicationModal);
    open.show();
    // Without an active modal window the refusals below would prove nothing, so this is asserted
    // first.
    ASSERT_EQ(QApplication::activeModalWidget(), &open);
    EXPECT_EQ(save(outFile(QStringLiteral("a.gif"))).message, control_text::kDialogOpen);
    EXPECT_EQ(run(ControlRequest{ControlCommand::Preview, {}, {}}).message, control_text::kDialogOpen);
    EXPECT_TRUE(spy->writtenPaths.empty());
    // The stop must get through although the window is still open; the start after it is refused
    // for the window, with no recording running any more.
    EXPECT_TRUE(stop().ok);
    EXPECT_EQ(start().message, control_text::kDialogOpen);
    EXPECT_FALSE(recording());
    open.hide();
}

TEST_F(ControlCommands, StopAndToggle)
{
    const ControlAnswer nothing = stop();
    EXPECT_FALSE(nothing.ok);
    EXPECT_EQ(nothing.message, control_text::kNotRecording);

    // The same command starts when nothing records and stops when something does; the second
    // answer carries the text of a stop.
    EXPECT_TRUE(toggle().ok);
    EXPECT_TRUE(recording());
    const ControlAnswer stopped = toggle();
    EXPECT_TRUE(stopped.ok);
    EXPECT_EQ(stopped.message, QStringLiteral("录制完成!"));
    EXPECT_FALSE(recording());
}

TEST_F(ControlCommands, PauseTogglesARunningRecordingAndIsRefusedWithoutOne)
{
    const ControlRequest pause{ControlCommand::Pause, {}, {}};
    const ControlAnswer nothing = run(pause);
    EXPECT_FALSE(nothing.ok);
    EXPECT_EQ(nothing.message, control_text::kNotRecording);

    ASSERT_TRUE(start().ok);
    const ControlAnswer paused = run(pause);
    EXPECT_TRUE(paused.ok);
    EXPECT_EQ(paused.message, QStringLiteral("已暂停"));
    // The same by the single-instance channel's line.
    QByteArray answered;
    // An encoded request ends with one closing byte that answerControlLine is not given, hence
    // chopped(1); the answer's own closing byte is removed the same way before decoding.
    answerControlLine(*app, control::encodeRequest(pause).chopped(1),
                      [&answered](const QByteArray& given) { answered = given; });
    // This second pause resumes the recording, as the text shows; the third pauses it again so
    // that the stop below meets a paused recording.
    EXPECT_EQ(control::decodeAnswer(answered.chopped(1)), (ControlAnswer{true, QStringLiteral("正在录制...")}));
    EXPECT_TRUE(run(pause).ok);
    // A stop while paused ends the recording as any stop does.
    EXPECT_EQ(stop().message, QStringLiteral("录制完成!"));
    EXPECT_EQ(run(pause).message, control_text::kNotRecording);
}

TEST_F(ControlCommands, SaveWritesTheFileOrSaysWhyAndKeepsTheRecordingSaveable)
{
    const ControlAnswer empty = save(outFile(QStringLiteral("none.gif")));
    EXPECT_FALSE(empty.ok);
    EXPECT_EQ(empty.message, QStringLiteral("无录制画面,未保存!"));
    EXPECT_TRUE(spy->writtenPaths.empty());

    recordAndStop();
    spy->writeSucceeds = false;
    const QString bad = outFile(QStringLiteral("missing/clip.gif"));
    const ControlAnswer failed = save(bad);
    EXPECT_FALSE(failed.ok);
    EXPECT_TRUE(failed.message.startsWith(QStringLiteral("保存失败: "))) << failed.message.toStdString();
    EXPECT_TRUE(failed.message.contains(QFileInfo(bad).fileName())) << failed.message.toStdString();
    // The mark must survive the failed write: the next save writes this same recording, with no
    // new one made in between.
    EXPECT_EQ(s().hasUnsavedRecording, 1);

    spy->writeSucceeds = true;
    const QString good = outFile(QStringLiteral("clip.gif"));
    const ControlAnswer saved = save(good);
    EXPECT_TRUE(saved.ok) << saved.message.toStdString();
    EXPECT_EQ(spy->writtenPaths.back(), good);
    EXPECT_EQ(s().hasUnsavedRecording, 0);
    // The request names the file, so the save has no need to ask for a path.
    EXPECT_TRUE(fake.dialogs.saveStartFolders.empty()) << "a save dialog was opened";
    // Saved: the next start no longer waits for it.
    EXPECT_TRUE(start().ok);
}

// A save with edits: answered only once the worker has re-encoded the
// recording (the GUI thread goes on meanwhile, with the recording held), the
// file cut and cropped as asked; an edit that leaves nothing is refused with
// its reason and the recording stays unsaved. Nothing of the temporary file
// stays behind.
TEST_F(ControlCommands, SaveWithEditsIsAnsweredOnceTheWorkerWroteTheFile)
{
    recordAndStop();
    {
        // What the encoder writes: a real recording, 64 x 48, 1 s.
        gif::Encoder encoder;
        encoder.begin({64, 48, 1, {}});
        // Ten frames of 10 cs make 100 cs. Each has its own colour, from (0, 100, 200) to (180,
        // 100, 65), with every channel inside 0 to 255.
        for (int i = 0; i < 10; ++i) {
            QImage frame(64, 48, QImage::Format_RGB32);
            frame.fill(qRgb(20 * i, 100, 200 - 15 * i));
            ASSERT_TRUE(encoder.addFrame({10}, gif::rawFrameFromImage(frame)));
        }
        const QString recorded = outFile(QStringLiteral("recorded.gif"));
        ASSERT_TRUE(encoder.writeFile(recorded));
        QFile file(recorded);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // From here on the spy writes these bytes as its file, so the worker has a real GIF to
        // decode and edit.
        spy->fileBytes = file.readAll();
    }
    const auto temporaries = [this] {
        return QDir(fake.files.systemTemporaryFolder())
            .entryList({QStringLiteral("tamrow-edit-*")}, QDir::Dirs | QDir::Hidden);
    };

    // run() cannot be used here because the answer comes after the call returns. The caller owns
    // the optional and must keep it alive until the answer is in.
    const auto saveEdited = [&](const QString& file, const gif::GifEdit& edit, std::optional<ControlAnswer>& answer) {
        ControlRequest request{ControlCommand::Save, {}, file};
        request.edit = edit;
        runControlRequest(*app, request, [&answer](const ControlAnswer& given) {
            EXPECT_FALSE(answer) << "answered twice";
            answer = given;
        });
    };
    gif::GifEdit edit;
    // Both cuts fall inside a frame: 25 splits the one from 20 to 30 and 75 the one from 70 to 80.
    // What remains is 5 + 4 x 10 + 5 = 50 cs, the total checked below.
    edit.fromCs = 25;
    edit.toCs = 75;
    edit.crop = QRect(8, 8, 40, 20);
    const QString target = outFile(QStringLiteral("edited.gif"));
    std::optional<ControlAnswer> answer;
    saveEdited(target, edit, answer);
    // Not answered before the event loop runs: the worker re-encodes while
    // the recording is held.
    EXPECT_FALSE(answer);
    // Seeing the folder now also shows that the name pattern matches, which gives the check for no
    // leftovers at the end its meaning.
    EXPECT_FALSE(temporaries().isEmpty());
    EXPECT_EQ(save(outFile(QStringLiteral("during.gif"))).message, recordingHeldText());
    ASSERT_TRUE(testwait::pumpUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(answer->ok) << answer->message.toStdString();
    EXPECT_EQ(s().hasUnsavedRecording, 0);
    const std::optional<testgif::DecodedGif> decoded = testgif::decodeGifFile(target);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(QSize(decoded->width, decoded->height), QSize(40, 20));
    int total = 0;
    for (const auto& frame : decoded->frames)
        total += frame.delayCs;
    EXPECT_EQ(total, 50);

    // The save above cleared the mark; it is set again so that the refused save can be seen to
    // leave it alone.
    s().hasUnsavedRecording = 1;
    // The recording is 100 cs long, so a cut that begins at 500 cs keeps no frame.
    edit.fromCs = 500;
    edit.toCs = -1;
    std::optional<ControlAnswer> refused;
    const QString none = outFile(QStringLiteral("none.gif"));
    saveEdited(none, edit, refused);
    ASSERT_TRUE(testwait::pumpUntil([&] { return refused.has_value(); }));
    EXPECT_FALSE(refused->ok);
    EXPECT_TRUE(refused->message.startsWith(QStringLiteral("保存失败: "))) << refused->message.toStdString();
    EXPECT_TRUE(refused->message.contains(gif::edit_text::kNothingLeft)) << refused->message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(none));
    EXPECT_EQ(s().hasUnsavedRecording, 1);
    EXPECT_TRUE(temporaries().isEmpty()) << temporaries().join(QLatin1Char(' ')).toStdString();
}

TEST_F(ControlCommands, PreviewIsAnsweredWhileItsWindowPlays)
{
    recordAndStop();
    std::optional<ControlAnswer> answer;
    bool playingWhenAnswered = false;
    // The preview waits in a modal window, so the request is made under the driver, whose second
    // function closes the window and lets the call return.
    driveModals(
        [&] {
            runControlRequest(*app, ControlRequest{ControlCommand::Preview, {}, {}}, [&](const ControlAnswer& given) {
                answer = given;
                // Noted inside the callback, since the window is closed by the time driveModals
                // returns.
                playingWhenAnswered = app->preview && app->preview->isVisible();
            });
        },
        [](QWidget& window) { window.close(); });
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->ok) << answer->message.toStdString();
    EXPECT_TRUE(playingWhenAnswered);
}

TEST_F(ControlCommands, LinesAreAnsweredByLinesAndALateRequestIsLeftUndone)
{
    const auto answerTo = [this](const QByteArray& line) {
        QByteArray answered;
        answerControlLine(*app, line, [&answered](const QByteArray& given) { answered = given; });
        const std::optional<ControlAnswer> answer = control::decodeAnswer(answered.chopped(1));
        EXPECT_TRUE(answer) << answered.toStdString();
        return answer.value_or(ControlAnswer{});
    };
    // Even a line that is not accepted as a request gets an answer that can be decoded, so the
    // asker learns the reason.
    const ControlAnswer unreadable = answerTo(QByteArrayLiteral("{\"tamrow\":2,\"command\":\"stop\"}"));
    EXPECT_FALSE(unreadable.ok);
    EXPECT_TRUE(unreadable.message.startsWith(QStringLiteral("无法识别的请求"))) << unreadable.message.toStdString();

    // The command line stopped waiting before the program came to it.
    ControlRequest late{ControlCommand::Start, std::nullopt, {}};
    // The deadline is a wall-clock time in milliseconds; one millisecond ago has passed however
    // fast the test runs.
    late.answerByMs = QDateTime::currentMSecsSinceEpoch() - 1;
    EXPECT_EQ(answerTo(control::encodeRequest(late).chopped(1)).message, control_text::kAskerGone);
    EXPECT_FALSE(recording());

    // A copy with only the deadline moved, to 60 seconds ahead, so nothing but the deadline can
    // explain the different answer.
    ControlRequest inTime = late;
    inTime.answerByMs = QDateTime::currentMSecsSinceEpoch() + 60'000;
    EXPECT_TRUE(answerTo(control::encodeRequest(inTime).chopped(1)).ok);
    EXPECT_TRUE(recording());
}

} // namespace

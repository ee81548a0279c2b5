// Saving: the dialog's settings, the three outcomes and what they leave in
// hasUnsavedRecording.
#include "support/app_fixture.h"

#include "output/preview_save.h"
#include "recording/frame_tick.h"
#include "recording/recording_control.h"
#include "platform/qt/save_marker.h"

#include <QDir>
#include <QFile>

namespace {

using SaveTest = AppFixture;

TEST_F(SaveTest, OutcomesReportAndMarkTheRecording)
{
    enum class Dialog { Cancel, Choose };
    struct Case {
        const char* name;
        Dialog dialog;
        bool writeSucceeds;
        const char* status;
        int unsavedAfter;
    } cases[] = {
        // Mend: a cancelled dialog or a failed write keeps the recording
        // unsaved, so the prompts at the next start and at closing still
        // offer to save it.
        {"cancel", Dialog::Cancel, true, "未选择路径,保存失败!", 1},
        {"saved", Dialog::Choose, true, "保存成功!", 0},
        {"write failed", Dialog::Choose, false, "保存失败!", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = fake.files.programDirectory() + QStringLiteral("/out-") + QString::fromUtf8(c.name)
                             + QStringLiteral(".gif");
        s().hasUnsavedRecording = 1;
        spy->frames = {SpyEncoder::Frame{}}; // one frame recorded
        spy->writtenPaths.clear();
        spy->writeSucceeds = c.writeSucceeds;
        fake.dialogs.saveAnswers = {c.dialog == Dialog::Choose ? std::optional<QString>(path) : std::nullopt};

        saveRecording(*app);

        EXPECT_EQ(fake.dialogs.saveFilters.back(), QStringLiteral("动画文件(*.gif)|*.gif"));
        EXPECT_EQ(fake.dialogs.saveExtensions.back(), QStringLiteral("gif"));
        EXPECT_EQ(status(), QString::fromUtf8(c.status));
        EXPECT_EQ(s().hasUnsavedRecording, c.unsavedAfter);
        if (c.dialog == Dialog::Choose)
            EXPECT_EQ(spy->writtenPaths, std::vector<QString>{path});
        else
            EXPECT_TRUE(spy->writtenPaths.empty());
        EXPECT_EQ(QFile::exists(path), c.dialog == Dialog::Choose && c.writeSucceeds);
    }
    EXPECT_TRUE(fake.dialogs.messages.empty());
}

// Mend: after a cancelled save the recording is still protected: F1 asks
// before it would replace it (Yes offers the dialog again, which is again
// cancelled), and closing asks too.
TEST_F(SaveTest, ACancelledSaveKeepsAskingBeforeTheRecordingIsLost)
{
    const QString kQuestion = QStringLiteral("上次录制信息未保存,是否保存?");
    s().captureRect = CaptureRect{0, 0, 40, 30};
    w().编辑框_帧间隔->setText(QStringLiteral("100"));
    startRecording(*app);
    onRecordingTick(*app);
    stopRecording(*app);
    ASSERT_EQ(spy->framesAdded(), 1);

    fake.dialogs.saveAnswers = {std::nullopt};
    fake.hotkeys.press(hotkey::kModNone, hotkey::kVkF1 + 3);
    EXPECT_EQ(status(), QStringLiteral("未选择路径,保存失败!"));
    EXPECT_EQ(s().hasUnsavedRecording, 1);
    EXPECT_TRUE(fake.dialogs.messages.empty());

    fake.dialogs.answers = {msgbox::Answer::Yes};
    fake.dialogs.saveAnswers = {std::nullopt};
    fake.hotkeys.press(hotkey::kModNone, hotkey::kVkF1);
    ASSERT_EQ(fake.dialogs.messages.size(), 1u);
    EXPECT_EQ(fake.dialogs.messages[0].text, kQuestion);
    EXPECT_EQ(fake.dialogs.saveFilters.size(), 2u);
    EXPECT_EQ(w().时钟_录制->intervalMs(), 0); // nothing started
    EXPECT_EQ(spy->framesAdded(), 1);
    EXPECT_EQ(s().hasUnsavedRecording, 1);

    fake.dialogs.answers = {msgbox::Answer::No};
    w().close();
    ASSERT_EQ(fake.dialogs.messages.size(), 2u);
    EXPECT_EQ(fake.dialogs.messages[1].text, kQuestion);
    EXPECT_EQ(endProgramCalls, 1);
}

// Mend: a save while the recording goes on holds only what was recorded so
// far: once stopped, the recording is still unsaved, so F1 and closing still
// ask about the frames that came after the file was written. The first frame,
// still held on the screen, is saved too, not refused as nothing recorded.
TEST_F(SaveTest, ASaveDuringTheRecordingLeavesTheRestUnsaved)
{
    const QString kQuestion = QStringLiteral("上次录制信息未保存,是否保存?");
    s().captureRect = CaptureRect{0, 0, 40, 30};
    w().编辑框_帧间隔->setText(QStringLiteral("100"));
    startRecording(*app);
    onRecordingTick(*app);

    const QString path = fake.files.programDirectory() + QStringLiteral("/during.gif");
    fake.dialogs.saveAnswers = {path};
    fake.hotkeys.press(hotkey::kModNone, hotkey::kVkF1 + 3);
    EXPECT_EQ(status(), QStringLiteral("保存成功!"));
    EXPECT_EQ(spy->writtenPaths, std::vector<QString>{path});
    EXPECT_EQ(s().hasUnsavedRecording, 1);

    fake.screen.image.fill(Qt::red);
    onRecordingTick(*app);
    stopRecording(*app);
    EXPECT_EQ(s().hasUnsavedRecording, 1);

    fake.dialogs.answers = {msgbox::Answer::No};
    w().close();
    ASSERT_EQ(fake.dialogs.messages.size(), 1u);
    EXPECT_EQ(fake.dialogs.messages[0].text, kQuestion);
    EXPECT_EQ(endProgramCalls, 1);

    // Once stopped, a save holds the whole recording.
    s().hasUnsavedRecording = 1;
    fake.dialogs.saveAnswers = {path};
    saveRecording(*app);
    EXPECT_EQ(s().hasUnsavedRecording, 0);
}

// A save with no frame in the encoder offers no dialog, writes no file and
// says so; a refused start (an interval of 0 or less) records nothing either.
TEST_F(SaveTest, NothingRecordedIsNeverReportedAsSaved)
{
    const QString kNothing = QStringLiteral("无录制画面,未保存!");
    const QString kBadInterval = QStringLiteral("帧间隔必须大于0毫秒!");
    struct Case {
        const char* name;
        const char* interval; // nullptr: no recording before the save
        int ticks;
        bool refused; // the start says why it does not start
        bool saved;
    } cases[] = {
        {"before any recording", nullptr, 0, false, false},
        {"stopped before the first tick", "100", 0, false, false},
        {"interval 0", "0", 0, true, false},
        {"negative interval", "-20", 0, true, false},
        {"empty interval", "", 0, true, false},
        {"one tick", "100", 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh encoder, as after start-up.
        spy->frames.clear();
        spy->calls.clear();
        spy->writtenPaths.clear();
        fake.dialogs.messages.clear();
        fake.dialogs.saveFilters.clear();
        s().hasUnsavedRecording = 0;
        s().captureRect = CaptureRect{0, 0, 40, 30};
        const QString path = fake.files.programDirectory() + QStringLiteral("/nothing.gif");
        QFile::remove(path);
        fake.dialogs.saveAnswers = {path};

        if (c.interval) {
            w().编辑框_帧间隔->setText(QString::fromLatin1(c.interval));
            startRecording(*app);
            EXPECT_EQ(w().时钟_录制->intervalMs() > 0, !c.refused);
            EXPECT_EQ(w().按钮_停止->isEnabled(), !c.refused);
            EXPECT_EQ(s().hasUnsavedRecording, c.refused ? 0 : 1);
            if (c.refused) {
                ASSERT_EQ(fake.dialogs.messages.size(), 1u);
                EXPECT_EQ(fake.dialogs.messages[0].text, kBadInterval);
                EXPECT_EQ(fake.dialogs.messages[0].title, QStringLiteral("Tamrow提示"));
                EXPECT_TRUE(spy->calls.isEmpty()); // the previous animation is kept
            } else {
                EXPECT_TRUE(fake.dialogs.messages.empty());
            }
            for (int i = 0; i < c.ticks; ++i)
                onRecordingTick(*app);
            stopRecording(*app);
        }
        spy->calls.clear();

        saveRecording(*app);

        EXPECT_EQ(status(), c.saved ? QStringLiteral("保存成功!") : kNothing);
        EXPECT_EQ(fake.dialogs.saveFilters.size(), c.saved ? 1u : 0u);
        EXPECT_EQ(QFile::exists(path), c.saved);
        EXPECT_EQ(spy->writtenPaths.size(), c.saved ? 1u : 0u);
        EXPECT_EQ(s().hasUnsavedRecording, 0);
    }
}

// While the file is written a marker in the program directory names it,
// length first (for the start after a kill); afterwards it is gone, either
// way.
TEST_F(SaveTest, MarksTheFileBeingWrittenUntilTheWriteEnds)
{
    const QString folder = fake.files.programDirectory() + QStringLiteral("/videos");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString marker = saveMarkerPath(fake.files.programDirectory());
    for (const bool succeeds : {true, false}) {
        SCOPED_TRACE(succeeds);
        QByteArray markedDuringWrite;
        spy->duringWrite = [&](const QString&) {
            QFile file(marker);
            if (file.open(QIODevice::ReadOnly))
                markedDuringWrite = file.readAll();
        };
        spy->writeSucceeds = succeeds;
        spy->frames = {SpyEncoder::Frame{}}; // one frame recorded
        fake.dialogs.saveAnswers = {folder + QStringLiteral("/out.gif")};
        saveRecording(*app);
        const QByteArray target = (folder + QStringLiteral("/out.gif")).toUtf8();
        EXPECT_EQ(markedDuringWrite,
                  "tamrow-save-marker 2\n" + QByteArray::number(target.size()) + '\n' + target + '\n');
        EXPECT_FALSE(QFile::exists(marker));
    }
}

} // namespace

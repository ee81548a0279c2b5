/*
 * Runs start, stop and the timer against the fake platform and checks what the encoder spy, the
 * fake screen, the window, the tray menu and the message boxes then show. A test picks an area,
 * calls start and mostly ticks by hand; one lets the real timer run in the event loop. An accepted
 * start marks the recording as unsaved, and stop leaves that mark, so a second start in the same
 * test raises the save question. Tests that start repeatedly in a loop therefore clear
 * hasUnsavedRecording first. The frame taken last is held in the state and reaches the encoder
 * only when a later frame or the stop ends its time.
 */
#include "recording_fixture.h"

#include "support/waits.h"

#include <QTimer>

namespace {

const QString kTitle = QStringLiteral("Tamrow提示");
const QString kUnsaved = QStringLiteral("上次录制信息未保存,是否保存?");

struct Commands {
    bool start, stop, preview, save;
};

// Each button and its menu item must agree, the button by being enabled and the item by being
// shown, so one flag covers both. The last three checks take no flag: those entries stay available
// whether or not a recording runs.
void expectCommands(MainWindow& m, Commands c)
{
    EXPECT_EQ(m.按钮_开始->isEnabled(), c.start);
    EXPECT_EQ(m.按钮_停止->isEnabled(), c.stop);
    EXPECT_EQ(m.按钮_预览->isEnabled(), c.preview);
    EXPECT_EQ(m.按钮_保存->isEnabled(), c.save);
    EXPECT_EQ(m.菜单_开始->isVisible(), c.start);
    EXPECT_EQ(m.菜单_停止->isVisible(), c.stop);
    EXPECT_EQ(m.菜单_预览->isVisible(), c.preview);
    EXPECT_EQ(m.菜单_保存->isVisible(), c.save);
    EXPECT_TRUE(m.按钮_高级->isEnabled());
    EXPECT_TRUE(m.菜单_高级->isVisible());
    EXPECT_TRUE(m.菜单_关于->isVisible());
}

} // namespace

using RecordingStart = RecordingFixture;

TEST_F(RecordingStart, FirstStartAsksNothingAndPreparesEncoderSurfacesAndTimer)
{
    fake.screen.image = QImage(800, 600, QImage::Format_RGB32);
    fake.screen.image.fill(Qt::gray);
    // The two clocks get unlike values, 1062 and 123456, so the checks below show which one fed
    // startSecond and which one the recording's clock.
    fake.clock.minuteSecond = 17 * 60 + 42;
    fake.clock.monotonic = 123456;
    // 410 - 10 gives a width of 400 and 320 - 20 a height of 300, unlike the 800 by 600 screen, so
    // a surface sized from the wrong source would be noticed.
    selectArea(10, 20, 410, 320);
    // Shown first, so that the window being invisible at the end proves that start hid it.
    w().show();
    start();

    EXPECT_TRUE(fake.dialogs.messages.empty());
    EXPECT_EQ(spy->calls, QStringList({"reset", "close", "begin"}));
    EXPECT_EQ(spy->info.width, 400);
    EXPECT_EQ(spy->info.height, 300);
    EXPECT_EQ(spy->info.loop, 1);
    EXPECT_EQ(spy->info.comment, QStringLiteral("by varnokel"));
    EXPECT_EQ(s().areaWidth, 400);
    EXPECT_EQ(s().areaHeight, 300);
    EXPECT_EQ(w().画板1->surfaceWidth(), 800);
    EXPECT_EQ(w().画板1->surfaceHeight(), 600);
    EXPECT_EQ(w().画板_目标->surfaceWidth(), 400);
    EXPECT_EQ(w().画板_目标->surfaceHeight(), 300);
    EXPECT_EQ(s().frameCount, 0);
    EXPECT_TRUE(s().lastScreen.isEmpty());
    EXPECT_EQ(s().startSecond, 17 * 60 + 42);
    EXPECT_EQ(s().clock.startedAtMs(), 123456);
    // The snapshots' memory is made ready before the first tick takes one.
    EXPECT_EQ(fake.screen.preparations, 1);
    EXPECT_EQ(fake.screen.snapshotsBeforePreparing, 0);
    EXPECT_EQ(w().时钟_录制->intervalMs(), 500);
    EXPECT_EQ(status(), QStringLiteral("开始录制!"));
    expectCommands(w(), {false, true, false, false});
    EXPECT_FALSE(w().isVisible());
    // Set by the start itself, before any frame exists.
    EXPECT_EQ(s().hasUnsavedRecording, 1);
}

TEST_F(RecordingStart, PlayCountOnceGivesNoLoopAndANewStartResetsTheCounters)
{
    w().组合框_播放次数->setCurrentIndex(1);
    selectArea(0, 0, 100, 100);
    start();
    EXPECT_EQ(spy->info.loop, 0);

    tick();
    // The fake screen stands still, so without this move the second tick would add no frame and
    // the count would stay at 1.
    nudgePointer();
    tick();
    ASSERT_EQ(s().frameCount, 2);
    stop();
    // The stopped recording is still unsaved, so the next start asks; No drops it and goes on.
    fake.dialogs.answers = {msgbox::Answer::No};
    w().组合框_播放次数->setCurrentIndex(0);
    start();
    EXPECT_EQ(spy->info.loop, 1);
    EXPECT_EQ(s().frameCount, 0);
    EXPECT_TRUE(s().lastScreen.isEmpty());
    EXPECT_TRUE(spy->frames.empty()); // the old animation is gone
}

TEST_F(RecordingStart, IntervalGivesTheTimerInterval)
{
    struct Case {
        const char* text;
        int timerMs;
    };
    for (const Case c : {Case{"500", 500}, Case{"55", 55}, Case{"5", 5}, Case{"1", 1}}) {
        SCOPED_TRACE(c.text);
        // The previous round's start left this at 1, which would bring up the save question
        // instead of a plain start.
        s().hasUnsavedRecording = 0;
        selectArea(0, 0, 50, 50);
        setIntervalMs(QString::fromLatin1(c.text));
        start();
        EXPECT_EQ(w().时钟_录制->intervalMs(), c.timerMs);
        EXPECT_EQ(status(), QStringLiteral("开始录制!"));
        EXPECT_FALSE(w().按钮_开始->isEnabled());
        stop();
    }
}

// An interval that would never tick is refused with the reason, before the
// encoder is touched; nothing of a start happens.
TEST_F(RecordingStart, IntervalOfZeroOrLessIsRefused)
{
    for (const char* text : {"", "0", "-1", "-500"}) {
        SCOPED_TRACE(text);
        fake.dialogs.messages.clear();
        s().hasUnsavedRecording = 0;
        selectArea(0, 0, 50, 50);
        setIntervalMs(QString::fromLatin1(text));
        start();
        ASSERT_EQ(fake.dialogs.messages.size(), 1u);
        EXPECT_EQ(fake.dialogs.messages[0].text, QStringLiteral("帧间隔必须大于0毫秒!"));
        EXPECT_EQ(fake.dialogs.messages[0].title, kTitle);
        EXPECT_EQ(fake.dialogs.messages[0].buttons, msgbox::Buttons::Ok);
        // No round may reach the encoder, so the list stays empty across the whole loop, not just
        // for this text.
        EXPECT_TRUE(spy->calls.isEmpty());
        EXPECT_EQ(fake.screen.preparations, 0);
        EXPECT_FALSE(recording());
        EXPECT_FALSE(w().按钮_停止->isEnabled());
        EXPECT_EQ(status(), QStringLiteral("就绪!"));
        EXPECT_EQ(s().hasUnsavedRecording, 0);
    }
}

TEST_F(RecordingStart, TimerDrivesTheTick)
{
    selectArea(0, 0, 50, 50);
    setIntervalMs("5");
    start();
    // Only the event loop runs here, no tick by hand, so three snapshots prove that the timer
    // itself calls the handler.
    EXPECT_TRUE(testwait::pumpUntil([&] { return fake.screen.snapshotCount >= 3; }));
    EXPECT_EQ(takenFrames().size(), 1u); // the screen stood still after the first frame
    stop();
    const int snapshots = fake.screen.snapshotCount;
    // As long as a timer of the same interval takes to tick a few times.
    QTimer alike;
    int alikeTicks = 0;
    QObject::connect(&alike, &QTimer::timeout, [&] { ++alikeTicks; });
    alike.start(5);
    EXPECT_TRUE(testwait::pumpTicks(alikeTicks, 6));
    EXPECT_EQ(fake.screen.snapshotCount, snapshots);
}

TEST_F(RecordingStart, AreaWithoutWidthOrHeightIsRefused)
{
    // The expected size is right minus left and bottom minus top, negative when the corners are
    // crossed: {300, 260, 250, 200} gives 250 - 300 = -50 and 200 - 260 = -60.
    struct Case {
        CaptureRect rect;
        int width, height;
    };
    // The last: a follow-the-mouse recording left the corner past the old
    // right and bottom edges.
    for (const Case c : {Case{{}, 0, 0}, Case{{10, 10, 10, 50}, 0, 40}, Case{{10, 10, 50, 9}, 40, -1},
                         Case{{300, 260, 250, 200}, -50, -60}}) {
        SCOPED_TRACE(c.width);
        fake.dialogs.messages.clear();
        s().captureRect = c.rect;
        start();
        ASSERT_EQ(fake.dialogs.messages.size(), 1u);
        EXPECT_EQ(fake.dialogs.messages[0].text, QStringLiteral("未选中区域!"));
        EXPECT_EQ(fake.dialogs.messages[0].title, kTitle);
        EXPECT_EQ(fake.dialogs.messages[0].buttons, msgbox::Buttons::Ok);
        // The computed size is stored even though the start is refused, so after a refusal
        // areaWidth and areaHeight may be zero or negative.
        EXPECT_EQ(s().areaWidth, c.width);
        EXPECT_EQ(s().areaHeight, c.height);
        EXPECT_TRUE(spy->calls.isEmpty());
        EXPECT_EQ(fake.screen.preparations, 0);
        EXPECT_FALSE(recording());
        EXPECT_EQ(status(), QStringLiteral("就绪!"));
        EXPECT_EQ(s().hasUnsavedRecording, 0);
    }
}

TEST_F(RecordingStart, StartWhileRecordingAsksAndNoStartsAfresh)
{
    selectArea(0, 0, 100, 80);
    start();
    tick();
    nudgePointer();
    tick();
    ASSERT_EQ(takenFrames().size(), 2u);

    // The running recording already counts as unsaved, so a start without a stop asks the same
    // question as one after a stop.
    fake.dialogs.answers = {msgbox::Answer::No};
    start();
    ASSERT_EQ(fake.dialogs.messages.size(), 1u);
    EXPECT_EQ(fake.dialogs.messages[0].text, kUnsaved);
    EXPECT_EQ(fake.dialogs.messages[0].title, kTitle);
    EXPECT_EQ(fake.dialogs.messages[0].buttons, msgbox::Buttons::YesNo);
    // The list also holds the first start's calls, so only its last three entries belong to the
    // new start.
    EXPECT_EQ(spy->calls.mid(spy->calls.size() - 3), QStringList({"reset", "close", "begin"}));
    EXPECT_TRUE(takenFrames().empty());
    EXPECT_TRUE(recording());
    tick();
    // No pointer move is needed: the new start emptied lastScreen, so the first picture counts as
    // a change.
    EXPECT_EQ(takenFrames().size(), 1u); // the first tick of the new recording takes a frame
}

TEST_F(RecordingStart, YesSavesInsteadOfStarting)
{
    selectArea(0, 0, 100, 80);
    start();
    tick();
    stop();
    // Remembered so that the check below looks only at calls made after the answer; the first
    // start's own reset is in the list too.
    const QStringList callsBefore = spy->calls;
    fake.dialogs.answers = {msgbox::Answer::Yes};
    start();
    EXPECT_EQ(fake.dialogs.messages.at(0).text, kUnsaved);
    // No new recording: the encoder keeps its frames, the timer stays stopped.
    EXPECT_FALSE(spy->calls.mid(callsBefore.size()).contains(QStringLiteral("reset")));
    EXPECT_EQ(spy->frames.size(), 1u);
    EXPECT_EQ(fake.screen.preparations, 1); // only the first start's
    EXPECT_FALSE(recording());
    EXPECT_TRUE(w().按钮_开始->isEnabled());
}

TEST_F(RecordingStart, StopWhileIdleShowsWindowAndOffersPreviewAndSave)
{
    w().hide();
    // Stopping without a recording still goes through the window, status and command changes, but
    // adds no encoder call and marks nothing as unsaved.
    stop();
    EXPECT_TRUE(w().isVisible());
    EXPECT_FALSE(recording());
    EXPECT_EQ(status(), QStringLiteral("录制完成!"));
    expectCommands(w(), {true, false, true, true});
    EXPECT_TRUE(spy->calls.isEmpty());
    EXPECT_EQ(s().hasUnsavedRecording, 0);
}

TEST_F(RecordingStart, StopEndsTheRecordingAndKeepsTheAnimation)
{
    selectArea(0, 0, 100, 80);
    start();
    tick();
    stop();
    EXPECT_TRUE(w().isVisible());
    EXPECT_FALSE(recording());
    EXPECT_EQ(status(), QStringLiteral("录制完成!"));
    expectCommands(w(), {true, false, true, true});
    // The single tick's frame was held, and stop hands it over, which is where addFrame comes
    // from. No second close follows.
    EXPECT_EQ(spy->calls, QStringList({"reset", "close", "begin", "addFrame"}));
    EXPECT_EQ(s().hasUnsavedRecording, 1);
}

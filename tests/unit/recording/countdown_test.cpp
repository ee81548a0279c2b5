// The countdown before a recording on the fake platform: counted on the
// fake clock by its window's timer, shown beside the area, cancelled by Esc
// and by the stop command, and the recording begun only once its window is
// off the screen, with its limits counted from that moment.
#include "recording_fixture.h"

#include "app/commands.h"
#include "app/termination.h"
#include "core/recording_hold.h"
#include "recording/countdown_run.h"
#include "selection/given_area.h"
#include "ui/countdown_window.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

class CountdownTest : public RecordingFixture {
protected:
    CountdownTest()
    {
        chooseRegion(*app, CaptureRect{100, 100, 300, 250});
        s().countdown.setSeconds(3);
    }

    CountdownWindow* window() { return app->countdownWindow; }
    // The countdown window's timer after `ms` on the clock.
    void after(int ms)
    {
        fake.clock.monotonic += ms;
        ASSERT_NE(window(), nullptr);
        emit window()->时钟_倒计时->tick();
    }
    bool escHeld() const { return fake.hotkeys.holds(hotkey::kModNone, hotkey::kVkEscape); }
    void pressEsc() { ASSERT_TRUE(fake.hotkeys.press(hotkey::kModNone, hotkey::kVkEscape)); }
    void pressF1() { ASSERT_TRUE(fake.hotkeys.press(hotkey::kModNone, hotkey::kVkF1)); }
    void pressF2() { ASSERT_TRUE(fake.hotkeys.press(hotkey::kModNone, hotkey::kVkF1 + 1)); }
    QStringList goneCalls() const { return fake.screen.calls.filter(QStringLiteral("gone ")); }
};

TEST_F(CountdownTest, CountsOnTheClockThenBeginsOnceItsWindowIsOffTheScreen)
{
    fake.screen.holdsWindowGoneWaits = true;
    fake.clock.monotonic = 10'000;
    pressF1();

    // Counting: nothing recorded, the window beside the area, Esc taken,
    // Stop offered and the main window out of the way.
    EXPECT_FALSE(recording());
    EXPECT_TRUE(countdownRuns(*app));
    ASSERT_NE(window(), nullptr);
    EXPECT_TRUE(window()->isVisible());
    EXPECT_TRUE(window()->window()->property("tamrowNotRecorded").toBool());
    EXPECT_FALSE(window()->placed().intersects(QRect(100, 100, 200, 150)));
    EXPECT_TRUE(escHeld());
    EXPECT_FALSE(w().isVisible());
    EXPECT_TRUE(w().按钮_停止->isEnabled());
    EXPECT_FALSE(w().按钮_开始->isEnabled());
    EXPECT_EQ(s().frameCount, 0);
    EXPECT_EQ(fake.screen.framesOpened, 0);

    // Milliseconds since the start, and the seconds shown then.
    const struct {
        int atMs;
        int shown;
    } steps[] = {{0, 3}, {400, 3}, {1000, 2}, {1999, 2}, {2000, 1}, {2999, 1}};
    for (const auto& step : steps) {
        after(int(10'000 + step.atMs - fake.clock.monotonic));
        EXPECT_EQ(window()->seconds(), step.shown) << fake.clock.monotonic;
        EXPECT_EQ(window()->digits()->text(), QString::number(step.shown));
        EXPECT_EQ(status(), QStringLiteral("倒计时 %1 秒").arg(step.shown));
        EXPECT_FALSE(recording());
    }

    // Over: the window is hidden before the screen is asked about it, and
    // the recording waits for the screen's answer.
    const WindowHandle handle = WindowHandle(window()->winId());
    after(1);
    EXPECT_EQ(goneCalls(), QStringList{QStringLiteral("gone %1").arg(handle)});
    EXPECT_FALSE(recording());
    EXPECT_TRUE(countdownRuns(*app));
    fake.clock.monotonic += 250;
    fake.screen.answerWindowGoneWaits();

    EXPECT_TRUE(recording());
    EXPECT_FALSE(countdownRuns(*app));
    EXPECT_EQ(s().clock.startedAtMs(), 13'250);
    EXPECT_EQ(fake.screen.framesOpened, 1);
    EXPECT_EQ(status(), QStringLiteral("开始录制!"));
    EXPECT_FALSE(escHeld());
    EXPECT_EQ(app->countdownWindow, nullptr);
    EXPECT_EQ(frameIntervalMs(w()), w().时钟_录制->intervalMs());
    settle();
    EXPECT_TRUE(w().findChildren<CountdownWindow*>().isEmpty());
}

TEST_F(CountdownTest, EscF2TheStopButtonAndTheTrayItemCallItOffAtAnyPoint)
{
    enum class Way { Esc, F2, StopButton, TrayItem };
    const struct {
        const char* how;
        Way way;
        bool whileHiding;
    } cases[] = {
        {"Esc", Way::Esc, false},
        {"F2", Way::F2, false},
        {"stop button", Way::StopButton, false},
        {"tray item", Way::TrayItem, false},
        {"Esc once hidden", Way::Esc, true},
        {"F2 once hidden", Way::F2, true},
    };
    fake.screen.holdsWindowGoneWaits = true;
    for (const auto& c : cases) {
        pressF1();
        after(1000);
        if (c.whileHiding) {
            after(2000);
            ASSERT_EQ(fake.screen.windowGoneWaitsHeld(), 1) << c.how;
        }
        switch (c.way) {
        case Way::Esc:
            pressEsc();
            break;
        case Way::F2:
            pressF2();
            break;
        case Way::StopButton:
            w().按钮_停止->click();
            break;
        case Way::TrayItem:
            w().菜单_停止->trigger();
            break;
        }
        EXPECT_FALSE(countdownRuns(*app)) << c.how;
        EXPECT_EQ(app->countdownWindow, nullptr) << c.how;
        EXPECT_FALSE(escHeld()) << c.how;
        EXPECT_TRUE(w().isVisible()) << c.how;
        EXPECT_EQ(status(), QStringLiteral("倒计时已取消!")) << c.how;
        EXPECT_TRUE(w().按钮_开始->isEnabled()) << c.how;
        EXPECT_FALSE(w().按钮_停止->isEnabled()) << c.how;
        // A late answer about the window starts nothing.
        fake.screen.answerWindowGoneWaits();
        EXPECT_FALSE(recording()) << c.how;
        EXPECT_EQ(fake.screen.framesOpened, 0) << c.how;
        EXPECT_EQ(s().hasUnsavedRecording, 0) << c.how;
    }
}

TEST_F(CountdownTest, AnotherStartDuringTheCountLeavesItAsItWas)
{
    pressF1();
    const qint64 endMs = s().countdown.endMs;
    CountdownWindow* first = window();
    after(1500);
    pressF1();
    w().按钮_开始->click(); // disabled: nothing
    runCommand(*app, Command::Start);
    EXPECT_EQ(window(), first);
    EXPECT_EQ(s().countdown.endMs, endMs);
    EXPECT_EQ(window()->seconds(), 2);
    EXPECT_TRUE(fake.dialogs.messages.empty());
    after(1500);
    EXPECT_TRUE(recording());
}

TEST_F(CountdownTest, ChecksComeBeforeTheCountAndNoneCountsWhenTheSettingIsZero)
{
    // A refusal is said at once, with no countdown before it.
    w().编辑框_帧间隔->setText(QStringLiteral("0"));
    pressF1();
    EXPECT_FALSE(countdownRuns(*app));
    ASSERT_EQ(fake.dialogs.messages.size(), 1u);
    EXPECT_EQ(fake.dialogs.messages[0].text, QStringLiteral("帧间隔必须大于0毫秒!"));

    // The unsaved question is asked before the count; No counts down.
    w().编辑框_帧间隔->setText(QStringLiteral("100"));
    s().hasUnsavedRecording = 1;
    fake.dialogs.answers.push_back(msgbox::Answer::No);
    pressF1();
    EXPECT_EQ(fake.dialogs.messages.size(), 2u);
    EXPECT_TRUE(countdownRuns(*app));
    pressEsc();

    // 0: the recording starts at once, as without a countdown.
    s().countdown.setSeconds(0);
    fake.dialogs.answers.push_back(msgbox::Answer::No);
    pressF1();
    EXPECT_TRUE(recording());
    EXPECT_EQ(app->countdownWindow, nullptr);
    EXPECT_TRUE(goneCalls().isEmpty());
    EXPECT_FALSE(escHeld());
}

TEST_F(CountdownTest, TheTimeLimitCountsFromTheRealStart)
{
    s().stopByTimeOn = 1;
    s().setStopSecondsText(QStringLiteral("2"));
    w().编辑框_帧间隔->setText(QStringLiteral("500"));
    pressF1();
    after(3000);
    ASSERT_TRUE(recording());
    // Three seconds went by in the count; the limit has two to go.
    for (int i = 0; i < 3; ++i) {
        tick();
        EXPECT_TRUE(recording()) << i;
    }
    for (int i = 0; i < 3 && recording(); ++i)
        tick();
    EXPECT_FALSE(recording());
    EXPECT_GE(fake.clock.monotonic - s().clock.startedAtMs(), 2000);
}

TEST_F(CountdownTest, ASaveStillWritingKeepsTheCountAtZeroUntilItIsDone)
{
    pressF1();
    {
        const RecordingHold hold(*app);
        after(3000);
        EXPECT_FALSE(recording());
        EXPECT_EQ(window()->seconds(), 0);
        after(1000);
        EXPECT_FALSE(recording());
    }
    after(100);
    EXPECT_TRUE(recording());
}

TEST_F(CountdownTest, EscTakenNowhereItCannotBeTakenQuietly)
{
    // Another program holds Esc: the countdown counts all the same.
    fake.hotkeys.heldElsewhere = {hotkey::kVkEscape};
    pressF1();
    EXPECT_EQ(s().countdown.escHotkeyId, hotkey::kFailedId);
    after(3000);
    EXPECT_TRUE(recording());
    stop();
    s().hasUnsavedRecording = 0;

    // A desktop that would ask about the key is not asked; the stop cancels.
    fake.hotkeys.heldElsewhere.clear();
    fake.hotkeys.keysForAMoment = false;
    const size_t registrations = fake.hotkeys.registrations.size();
    pressF1();
    EXPECT_EQ(fake.hotkeys.registrations.size(), registrations);
    pressF2();
    EXPECT_FALSE(countdownRuns(*app));
}

TEST_F(CountdownTest, TheWholeScreenHasItInsideAtACornerAndHiddenBeforeTheFirstFrame)
{
    // The fake screen as large as Qt's, so that nothing lies beside it.
    const QScreen* screen = QGuiApplication::primaryScreen();
    fake.screen.image = QImage(screen->size() * screen->devicePixelRatio(), QImage::Format_RGB32);
    fake.screen.image.fill(Qt::darkCyan);
    chooseFullScreen(*app);
    pressF1();
    const CaptureRect r = s().captureRect;
    const QRect area(r.left, r.top, r.width(), r.height());
    ASSERT_NE(window(), nullptr);
    EXPECT_TRUE(area.contains(window()->placed()));
    EXPECT_EQ(window()->placed().right(), area.right() - CountdownWindow::kGap);
    EXPECT_EQ(window()->placed().top(), area.top() + CountdownWindow::kGap);
    after(3000);
    ASSERT_TRUE(recording());
    // Asked about once it was hidden (the fake lists a window still shown).
    ASSERT_EQ(goneCalls().size(), 1);
    EXPECT_FALSE(goneCalls()[0].endsWith(QStringLiteral(" shown")));
    EXPECT_EQ(fake.screen.snapshotCount, 0);
    tick();
    EXPECT_GT(s().frameCount + (s().held.isEmpty() ? 0 : 1), 0);
}

// Where the window goes: beside the area on the area's own screen, the
// first side that fits; inside at the top-right corner when none does.
TEST(CountdownPlace, BesideTheAreaOnItsScreenElseInsideAtACorner)
{
    const QSize size(120, 120);
    const int g = CountdownWindow::kGap;
    const QRect primary(0, 0, 1920, 1080);
    const QRect second(1920, 0, 1280, 1024);
    const struct {
        const char* name;
        QRect area;
        QRect screen;
        QPoint topLeft;
    } cases[] = {
        {"right", {100, 100, 400, 300}, primary, {500 + g, 100}},
        {"left at the right edge", {1500, 100, 420, 300}, primary, {1500 - g - 120, 100}},
        {"below, wide", {0, 100, 1920, 300}, primary, {0, 400 + g}},
        {"above, wide at the bottom", {0, 800, 1920, 280}, primary, {0, 800 - g - 120}},
        {"right, slid up off the bottom", {100, 1000, 400, 80}, primary, {500 + g, 1080 - 120}},
        {"whole screen", primary, primary, {1920 - g - 120, g}},
        {"whole second screen", second, second, {1920 + 1280 - g - 120, g}},
        {"second screen, no room sideways", {2000, 100, 1200, 300}, second, {2000, 400 + g}},
        {"tall and wide: inside", {10, 10, 1900, 1060}, primary, {1910 - g - 120, 10 + g}},
    };
    for (const auto& c : cases) {
        const QRect place = CountdownWindow::placeFor(c.area, c.screen, size);
        EXPECT_EQ(place.topLeft(), c.topLeft) << c.name;
        EXPECT_EQ(place.size(), size) << c.name;
        EXPECT_TRUE(c.screen.contains(place)) << c.name;
    }
}

} // namespace

namespace {

TEST_F(CountdownTest, TheProgramEndingOrClosingCallsItOffFirst)
{
    // Ended by the system: nothing begins afterwards, Esc is given back.
    pressF1();
    onTerminationRequested(*app);
    EXPECT_FALSE(countdownRuns(*app));
    EXPECT_FALSE(escHeld());
    EXPECT_EQ(endProgramCalls, 1);
    fake.clock.monotonic += 5000;
    onCountdownTick(*app);
    EXPECT_FALSE(recording());
    app->terminationRequested = false;

    // Closed with an unsaved recording: the countdown does not go on behind
    // the question (Cancel keeps the program).
    s().hasUnsavedRecording = 1;
    fake.dialogs.answers = {msgbox::Answer::No, msgbox::Answer::Cancel};
    pressF1();
    ASSERT_TRUE(countdownRuns(*app));
    onMainWindowClosing(*app);
    EXPECT_FALSE(countdownRuns(*app));
    EXPECT_EQ(app->countdownWindow, nullptr);
    fake.clock.monotonic += 5000;
    onCountdownTick(*app);
    EXPECT_FALSE(recording());
}

} // namespace

namespace {

TEST_F(CountdownTest, F1DuringARecordingEndsItBeforeCountingAndBeginsAfresh)
{
    s().countdown.setSeconds(0);
    pressF1();
    ASSERT_TRUE(recording());
    tick();
    s().countdown.setSeconds(2);
    fake.dialogs.answers = {msgbox::Answer::No};
    pressF1();
    // Nothing is taken while the count runs.
    EXPECT_TRUE(countdownRuns(*app));
    EXPECT_FALSE(recording());
    const int snapshots = fake.screen.snapshotCount;
    after(1000);
    EXPECT_EQ(fake.screen.snapshotCount, snapshots);
    after(1000);
    EXPECT_TRUE(recording());
    EXPECT_EQ(s().frameCount, 0);
    EXPECT_EQ(fake.screen.framesOpened, 2);
}

} // namespace

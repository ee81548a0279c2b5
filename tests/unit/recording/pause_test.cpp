// Pause and resume on the fake platform: no frame and no time while paused,
// the frame on the screen at the pause shows on for its time before it only,
// a stop while paused ends the file with that frame, the automatic stop
// counts recorded time, pictures pushed meanwhile give one frame at the
// resume, and the menu, the tray tip and the status say it.
#include "recording_fixture.h"

#include "app/commands.h"
#include "recording/pause.h"
#include "recording/tray_indicator.h"

#include <numeric>

namespace {

constexpr int kIntervalMs = 100;

// A screen of one colour for each step, so that every frame can be told
// apart.
QImage screenOf(int step)
{
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(qRgb((step * 37) % 256, (step * 91) % 256, 128));
    return image;
}

class Pause : public RecordingFixture {
protected:
    Pause()
    {
        selectArea(10, 10, 110, 90);
        setIntervalMs(QString::number(kIntervalMs));
        fake.screen.image = screenOf(0);
        fake.screen.pointerX = 300; // off the area
    }
    // Each step is one frame interval; a change gives the screen a new
    // colour before the tick.
    void changeAndTick()
    {
        fake.screen.image = screenOf(++step_);
        tick();
    }
    void togglePause() { runCommand(*app, Command::Pause); }
    int delaySum() const
    {
        const std::vector<int> all = delays();
        return std::accumulate(all.begin(), all.end(), 0);
    }
    QRgb lastFrameColour() const { return picture::view(takenFrames().back()).pixel(0, 0); }

private:
    int step_ = 0;
};

// A recording written as steps: 'C' the screen changes and a tick comes, '.'
// a tick on a still screen, 'P' pause or resume, 'W' a save of what is
// recorded so far, 'S' the stop. Ticks while paused change the screen too.
struct PauseCase {
    const char* name;
    const char* steps;
};

class PauseTable : public Pause, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(PauseTable, FramesAndTimeComeOnlyFromRecordedTime)
{
    start();
    ASSERT_TRUE(recording());
    qint64 recordedMs = 0;
    int framesWanted = 0;
    bool paused = false;
    bool stoppedPaused = false;
    QRgb shownAtPause = 0;
    for (const char* c = GetParam().steps; *c; ++c) {
        SCOPED_TRACE(c - GetParam().steps);
        const std::size_t framesBefore = takenFrames().size();
        switch (*c) {
        case 'C':
            changeAndTick();
            if (!paused) {
                recordedMs += kIntervalMs;
                ++framesWanted;
            }
            break;
        case '.':
            tick();
            if (!paused)
                recordedMs += kIntervalMs;
            break;
        case 'P':
            togglePause();
            paused = !paused;
            if (paused && !takenFrames().empty())
                shownAtPause = lastFrameColour();
            break;
        case 'W':
            ASSERT_TRUE(runSaveTo(*app, fake.files.programDirectory() + QStringLiteral("/so-far.gif")));
            break;
        case 'S':
            stoppedPaused = paused;
            stop();
            break;
        }
        if (*c != 'S') {
            EXPECT_EQ(recordingPaused(*app), paused);
        }
        if (paused && (*c == 'C' || *c == '.')) {
            EXPECT_EQ(takenFrames().size(), framesBefore) << "a frame while paused";
        }
    }
    ASSERT_FALSE(recording());
    EXPECT_EQ(s().frameCount, framesWanted);
    // A save hands over the held frame's time so far; the rest of it follows
    // as the same picture.
    std::vector<Picture> distinct;
    for (const auto& f : spy->frames)
        if (distinct.empty() || !(distinct.back() == f.picture))
            distinct.push_back(f.picture);
    EXPECT_EQ(int(distinct.size()), framesWanted);
    EXPECT_EQ(delaySum() * 10, recordedMs);
    EXPECT_EQ(main->状态条1->partText(3), QString::number(recordedMs / 1000));
    if (stoppedPaused && framesWanted > 0) {
        // Stopped while paused: the file ends with the frame before the pause.
        ASSERT_FALSE(spy->frames.empty());
        EXPECT_EQ(picture::view(spy->frames.back().picture).pixel(0, 0), shownAtPause);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, PauseTable,
    ::testing::Values(PauseCase{"Midway", "CCCCCPCCCCCCCCCCPCCCS"},
                      PauseCase{"WithStillPeriods", "CC....PC.C.CPC...C..S"},
                      PauseCase{"TwiceAndAtOnce", "CCPCCPCPPCPCCPCS"}, PauseCase{"BeforeTheFirstFrame", "PCCCPCCS"},
                      PauseCase{"StopWhilePaused", "CCCCPS"}, PauseCase{"StopWhilePausedAfterChanges", "CC.CPCCCCS"},
                      PauseCase{"PausedAllAlong", "PCCCS"}, PauseCase{"SavedWhilePausedAndAfter", "CCCPWCCPCCWCS"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(Pause, TheFrameOnTheScreenAtThePauseKeepsItsTimeBeforeThePauseOnly)
{
    start();
    changeAndTick(); // the first frame, from 0
    changeAndTick(); // 100 ms in: the second, shown 100 ms until the pause
    fake.clock.monotonic += 30;
    togglePause();
    for (int i = 0; i < 20; ++i)
        changeAndTick();
    fake.clock.monotonic += 55;
    togglePause();
    fake.clock.monotonic += 40; // the resume's screen is new: taken at the next tick
    tickNow();
    ASSERT_EQ(spy->frames.size(), 2u);
    // 10 cs before the second frame, 3 + 4 cs before and after the pause.
    EXPECT_EQ(delays(), (std::vector<int>{20, 7}));
    EXPECT_TRUE(picture::view(takenFrames().back()) == fake.screen.image.copy(10, 10, 100, 80));
}

TEST_F(Pause, TheTimeLimitCountsRecordedTimeAndTheFrameLimitStillHolds)
{
    s().stopByTimeOn = 1;
    s().stopSeconds = 2;
    start();
    for (int i = 0; i < 15; ++i)
        changeAndTick();
    togglePause();
    for (int i = 0; i < 50; ++i)
        changeAndTick(); // five seconds paused
    EXPECT_TRUE(recording());
    EXPECT_EQ(s().elapsedSeconds, 1);
    togglePause();
    for (int i = 0; i < 4; ++i)
        changeAndTick();
    EXPECT_TRUE(recording());
    changeAndTick(); // two seconds recorded
    EXPECT_FALSE(recording());
    EXPECT_EQ(delaySum(), 200);

    // A frame limit lowered while paused stops at the next tick.
    s().hasUnsavedRecording = 0;
    s().stopByTimeOn = 0;
    start();
    changeAndTick();
    changeAndTick();
    togglePause();
    s().stopByFramesOn = 1;
    s().stopFrameCount = 1;
    tick();
    EXPECT_FALSE(recording());
}

TEST_F(Pause, PicturesPushedWhilePausedGiveOneFrameAtTheResume)
{
    fake.screen.pushesFrames = true;
    start();
    fake.screen.deliverFrame(screenOf(1));
    tick();
    togglePause();
    for (int i = 2; i < 30; ++i) {
        fake.screen.deliverFrame(screenOf(i));
        tick();
    }
    EXPECT_EQ(takenFrames().size(), 1u);
    togglePause();
    tick();
    ASSERT_EQ(takenFrames().size(), 2u);
    EXPECT_EQ(lastFrameColour(), screenOf(29).pixel(0, 0));
    tick(); // nothing came since: no frame
    stop();
    EXPECT_EQ(spy->frames.size(), 2u);
    EXPECT_EQ(delaySum(), 30);
}

TEST_F(Pause, TheMenuTheTipAndTheStatusSayIt)
{
    QAction* item = w().菜单_暂停;
    EXPECT_FALSE(item->isVisible());
    togglePause(); // no recording: nothing happens
    EXPECT_FALSE(recordingPaused(*app));

    start();
    EXPECT_TRUE(item->isVisible());
    EXPECT_EQ(item->text(), QStringLiteral("暂停"));
    for (int i = 0; i < 12; ++i)
        changeAndTick();
    item->trigger();
    ASSERT_TRUE(recordingPaused(*app));
    EXPECT_EQ(item->text(), QStringLiteral("继续"));
    EXPECT_EQ(status(), QStringLiteral("已暂停"));
    EXPECT_EQ(fake.tray.tip, QStringLiteral("Tamrow 已暂停: 帧数 12, 时间 1 秒"));
    // The watcher and the ticks keep it so: the seconds stand still.
    for (int i = 0; i < 30; ++i) {
        changeAndTick();
        emit w().时钟_等待->tick();
    }
    EXPECT_EQ(status(), QStringLiteral("已暂停"));
    EXPECT_EQ(fake.tray.tip, QStringLiteral("Tamrow 已暂停: 帧数 12, 时间 1 秒"));
    EXPECT_EQ(main->状态条1->partText(3), QStringLiteral("1"));

    // The hot key resumes, as the menu item does.
    ASSERT_TRUE(fake.hotkeys.press(hotkey::kModControl, hotkey::kVkF2));
    EXPECT_FALSE(recordingPaused(*app));
    EXPECT_EQ(item->text(), QStringLiteral("暂停"));
    EXPECT_EQ(status(), QStringLiteral("正在录制..."));
    EXPECT_EQ(fake.tray.tip, QStringLiteral("Tamrow 录制中: 帧数 12, 时间 1 秒"));

    ASSERT_TRUE(fake.hotkeys.press(hotkey::kModControl, hotkey::kVkF2));
    ASSERT_TRUE(recordingPaused(*app));
    stop();
    EXPECT_FALSE(item->isVisible());
    EXPECT_FALSE(recordingPaused(*app));
    EXPECT_EQ(status(), QStringLiteral("录制完成!"));
    EXPECT_EQ(fake.tray.tip, QStringLiteral("Tamrow"));

    // A new recording starts unpaused, its menu item saying so.
    s().hasUnsavedRecording = 0;
    start();
    EXPECT_FALSE(recordingPaused(*app));
    EXPECT_EQ(item->text(), QStringLiteral("暂停"));
}

} // namespace

// A recording hides the main window only while the tray icon or the stop key
// can still stop it; without both the window stays, its Stop button working.
// The choice is made again whenever the tray host or the stop key comes or
// goes while the recording runs.
#include "recording_fixture.h"

#include "app/hotkey_registration.h"
#include "selection/mode_watcher.h"
#include "settings/hotkey_fields.h"

#include <QLabel>

namespace {

using StopReach = RecordingFixture;

TEST_F(StopReach, WindowStaysShownOnlyWithoutTrayAndStopKey)
{
    const QString kept = QStringLiteral("无托盘与F2,点停止");
    struct Case {
        const char* name;
        bool trayHost;
        bool stopKey;
        bool hidden;
        QString status;
        QString whileRunning; // after a tick
    } cases[] = {
        {"tray and F2", true, true, true, QStringLiteral("开始录制!"), QStringLiteral("正在录制...")},
        {"F2 only", false, true, true, QStringLiteral("开始录制!"), QStringLiteral("正在录制...")},
        {"tray only", true, false, true, QStringLiteral("开始录制!"), QStringLiteral("正在录制...")},
        {"neither", false, false, false, kept, kept},
    };
    selectArea(0, 0, 8, 8);
    setIntervalMs(QStringLiteral("60000"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.tray.hostRunning = c.trayHost;
        unregisterProgramHotkeys(*app);
        fake.hotkeys.heldElsewhere.clear();
        if (!c.stopKey)
            fake.hotkeys.heldElsewhere.push_back(113); // F2 held by another program
        registerProgramHotkeys(*app);
        w().show();
        s().hasUnsavedRecording = 0;

        start();
        ASSERT_TRUE(recording());
        EXPECT_EQ(w().isHidden(), c.hidden);
        EXPECT_EQ(status(), c.status);
        // Not a mode text: the watcher leaves it and does not offer Start.
        runModeWatcher(*app);
        EXPECT_EQ(status(), c.status);
        EXPECT_FALSE(w().按钮_开始->isEnabled());
        // The reason stays while frames are taken, and fits its part.
        tick();
        EXPECT_EQ(status(), c.whileRunning);
        const QLabel* part = w().状态条1->part(5);
        EXPECT_LE(part->fontMetrics().horizontalAdvance(status()), part->contentsRect().width());

        if (!c.hidden) {
            ASSERT_TRUE(w().按钮_停止->isEnabled());
            w().按钮_停止->click();
        } else {
            stop();
        }
        EXPECT_FALSE(recording());
        EXPECT_EQ(status(), QStringLiteral("录制完成!"));
    }
}

// The stop key chosen anew while a recording runs without a tray host: a
// key field taking a combination hides nothing and shows nothing; cleared
// or taken, the stop has no key and the window comes back; a key of its own
// again and the window may go.
TEST_F(StopReach, TheStopKeyRechosenDuringARecording)
{
    const QString kept = QStringLiteral("无托盘与F2,点停止");
    const QString running = QStringLiteral("正在录制...");
    const std::size_t stopRow = hotkeyRowOf(Command::Stop);
    fake.tray.setHostRunning(false);
    fake.hotkeys.heldElsewhere = {hotkey::kModControl * 1000 + 120}; // Ctrl+F9
    selectArea(0, 0, 8, 8);
    setIntervalMs(QStringLiteral("60000"));
    start();
    ASSERT_TRUE(recording());
    tick();
    ASSERT_FALSE(w().isVisible());

    onHotkeyCaptureStarted(*app);
    EXPECT_FALSE(w().isVisible()) << "the keys given back for a moment";
    onHotkeyChosen(*app, stopRow, QKeySequence(Qt::CTRL | Qt::Key_F9));
    EXPECT_EQ(s().hotkeyIds[1], hotkey::kFailedId);
    EXPECT_TRUE(w().isVisible());
    EXPECT_EQ(status(), kept);

    onHotkeyChosen(*app, stopRow, QKeySequence(Qt::CTRL | Qt::Key_F3));
    EXPECT_NE(s().hotkeyIds[1], hotkey::kFailedId);
    EXPECT_EQ(status(), running);
    ASSERT_TRUE(fake.hotkeys.press(hotkey::kModControl, 114));
    EXPECT_FALSE(recording());

    start();
    ASSERT_TRUE(recording());
    onHotkeyChosen(*app, stopRow, QKeySequence());
    EXPECT_EQ(s().hotkeyIds[1], hotkey::kFailedId);
    EXPECT_TRUE(w().isVisible());
    EXPECT_EQ(status(), kept);
    w().按钮_停止->click();
    EXPECT_FALSE(recording());
}

TEST_F(StopReach, WindowComesBackOnceTheTrayAndTheStopKeyAreGone)
{
    const QString kept = QStringLiteral("无托盘与F2,点停止");
    const QString running = QStringLiteral("正在录制...");
    enum class Change { TrayHostEnds, StopKeyGivenBack, TrayHostStarts };
    struct Step {
        Change change;
        bool shown;
        QString status;
    };
    struct Case {
        const char* name;
        bool trayHost;
        bool stopKey;
        std::vector<Step> steps;
    } cases[] = {
        {"the tray host ends, F2 held by another program",
         true,
         false,
         {{Change::TrayHostEnds, true, kept}, {Change::TrayHostStarts, true, running}}},
        {"the tray host ends, F2 ours", true, true, {{Change::TrayHostEnds, false, running}}},
        {"F2 given back without a tray host",
         false,
         true,
         {{Change::StopKeyGivenBack, true, kept}, {Change::TrayHostStarts, true, running}}},
        {"a tray host starts while the window is kept", false, false, {{Change::TrayHostStarts, true, running}}},
    };
    selectArea(0, 0, 8, 8);
    setIntervalMs(QStringLiteral("60000"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.tray.setHostRunning(c.trayHost);
        unregisterProgramHotkeys(*app);
        fake.hotkeys.heldElsewhere.clear();
        if (!c.stopKey)
            fake.hotkeys.heldElsewhere.push_back(113); // F2 held by another program
        registerProgramHotkeys(*app);
        w().show();
        s().hasUnsavedRecording = 0;

        start();
        ASSERT_TRUE(recording());
        tick();
        for (const Step& step : c.steps) {
            if (step.change == Change::StopKeyGivenBack)
                unregisterProgramHotkeys(*app);
            else
                fake.tray.setHostRunning(step.change == Change::TrayHostStarts);
            EXPECT_EQ(w().isVisible(), step.shown);
            EXPECT_EQ(status(), step.status);
            // Each tick keeps the status the last change gave.
            tick();
            EXPECT_EQ(status(), step.status);
        }
        if (w().isVisible()) {
            ASSERT_TRUE(w().按钮_停止->isEnabled());
            w().按钮_停止->click();
        } else {
            stop();
        }
        EXPECT_FALSE(recording());
        EXPECT_EQ(status(), QStringLiteral("录制完成!"));
    }

    // Between recordings the window and the status are left alone.
    w().hide();
    fake.tray.setHostRunning(false);
    unregisterProgramHotkeys(*app);
    EXPECT_TRUE(w().isHidden());
    EXPECT_EQ(status(), QStringLiteral("录制完成!"));
}

} // namespace

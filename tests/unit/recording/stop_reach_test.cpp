// A recording hides the main window only while the tray icon or the stop key
// can still stop it; without both the window stays, its Stop button working.
#include "recording_fixture.h"

#include "app/hotkey_registration.h"
#include "selection/mode_watcher.h"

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

} // namespace

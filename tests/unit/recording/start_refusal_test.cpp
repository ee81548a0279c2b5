// A start that refuses to begin (no area, no usable interval) changes nothing
// that is offered: the buttons, the tray menu, what F3 and F4 then do and
// whether a recording counts as unsaved are exactly as before the start.
#include "recording_fixture.h"

#include "app/commands.h"
#include "selection/area_selection.h"
#include "selection/mode_watcher.h"
#include "support/modal_driver.h"

#include <QFile>
#include <functional>

namespace {

enum class Via { Hotkey, Button, MenuItem };

// One reading of what the user can do and see, compared field by field between a run with the
// refused start and a run without it.
struct Offered {
    bool start, stop, preview, save;
    QStringList trayItems;
    QString status;
    int unsaved;
    bool recording;
    int frames;
    // What F3 opened and what it played, then what F4 reported (its dialog
    // cancelled) and whether it offered the dialog.
    QStringList f3Windows;
    QByteArray f3Played;
    QString f4Status;
    bool f4Dialog;
};

class StartRefusal : public RecordingFixture {
protected:
    // Reading is not neutral: the right click, F3 and F4 act on the program and can change the
    // status. The plain fields are therefore read first, and a run is read once, at its end.
    Offered offered()
    {
        Offered o{w().按钮_开始->isEnabled(),
                  w().按钮_停止->isEnabled(),
                  w().按钮_预览->isEnabled(),
                  w().按钮_保存->isEnabled(),
                  {},
                  status(),
                  s().hasUnsavedRecording,
                  recording(),
                  spy->framesAdded(),
                  {},
                  {},
                  {},
                  false};
        fake.tray.fire(tray::kRightClick);
        o.trayItems = fake.tray.lastPopupItems;

        // Puts the frame count into the bytes the spy gives as its file, so the played file tells
        // which animation it came from, for example frames=2 after record().
        spy->fileBytes = QByteArrayLiteral("frames=") + QByteArray::number(spy->framesAdded());
        // F1's key code plus 2 is F3. Windows it opens are modal, so the press runs inside a
        // helper that closes them.
        o.f3Windows = runClosingModals([&] { fake.hotkeys.press(hotkey::kModNone, hotkey::kVkF1 + 2); });
        QFile played(fake.files.programDirectory() + QStringLiteral("/kovripTemp/kovrip.gif"));
        // When there is no such file, f3Played stays empty, and the two runs must agree on that
        // too.
        if (played.open(QIODevice::ReadOnly))
            o.f3Played = played.readAll();
        // Emptied first, so that any filter found after the press means F4 offered its dialog. The
        // empty answer cancels that dialog.
        fake.dialogs.saveFilters.clear();
        fake.dialogs.saveAnswers = {std::nullopt};
        fake.hotkeys.press(hotkey::kModNone, hotkey::kVkF1 + 3);
        o.f4Status = status();
        o.f4Dialog = !fake.dialogs.saveFilters.empty();
        return o;
    }

    // Each way in is checked to be open first, since Qt ignores a click on a disabled button and
    // the refusal would then be missing for the wrong reason. A failed ASSERT leaves only this
    // helper; the message count in the test then fails as well.
    void give(Via via)
    {
        switch (via) {
        case Via::Hotkey:
            ASSERT_TRUE(fake.hotkeys.press(hotkey::kModNone, hotkey::kVkF1));
            break;
        case Via::Button:
            ASSERT_TRUE(w().按钮_开始->isEnabled());
            w().按钮_开始->click();
            break;
        case Via::MenuItem:
            ASSERT_TRUE(w().菜单_开始->isVisible());
            w().菜单_开始->trigger();
            break;
        }
    }

    // A recording of two frames, stopped.
    void record()
    {
        selectArea(0, 0, 60, 40);
        start();
        tick();
        nudgePointer();
        tick();
        stop();
        // Without frames, the cases built on a recording would compare one empty animation with
        // another and prove nothing.
        ASSERT_GT(spy->framesAdded(), 0);
    }
};

void expectSame(const Offered& after, const Offered& before)
{
    EXPECT_EQ(after.start, before.start);
    EXPECT_EQ(after.stop, before.stop);
    EXPECT_EQ(after.preview, before.preview);
    EXPECT_EQ(after.save, before.save);
    EXPECT_EQ(after.trayItems, before.trayItems);
    EXPECT_EQ(after.status, before.status);
    EXPECT_EQ(after.unsaved, before.unsaved);
    EXPECT_EQ(after.recording, before.recording);
    EXPECT_EQ(after.frames, before.frames);
    EXPECT_EQ(after.f3Windows, before.f3Windows);
    EXPECT_EQ(after.f3Played, before.f3Played);
    EXPECT_EQ(after.f4Status, before.f4Status);
    EXPECT_EQ(after.f4Dialog, before.f4Dialog);
}

// Each case is set up twice from a restart, once read as it is and once after the refused start,
// because offered() disturbs the program it reads.
TEST_F(StartRefusal, LeavesEverythingOfferedAsBefore)
{
    struct Case {
        const char* name;
        // Runs after a restart and reaches the program through the fixture at that moment, so it
        // acts on the fresh one.
        std::function<void()> setUp;
        Via via;
        const char* refusal;
    };
    const char* noArea = "未选中区域!";
    const char* badInterval = "帧间隔必须大于0毫秒!";
    const std::vector<Case> cases = {
        {"window mode, nothing picked", [] {}, Via::Hotkey, noArea},
        {"a pick over no window",
         [this] {
             // With no window under the pointer, the press, poll and release of a pick end without
             // an area.
             fake.screen.windowUnder = 0;
             onPickerPress(*app);
             onWindowPoll(*app);
             onPickerRelease(*app);
             runModeWatcher(*app);
         },
         Via::Button, noArea},
        {"a region of no width",
         [this] {
             // Left and right are both 200, so the width is 0 although the height is 200.
             selectArea(200, 100, 200, 300);
             // The mode watcher goes by the status text, so the text of a chosen region mode is
             // set before it runs; the menu item must be visible for this case.
             w().setStatusText(QStringLiteral("区域模式被选择!"));
             runModeWatcher(*app);
         },
         Via::MenuItem, noArea},
        {"interval 0",
         [this] {
             // A usable area of 200 by 150, so that only the interval can be the reason for the
             // refusal.
             selectArea(0, 0, 200, 150);
             w().setStatusText(QStringLiteral("全屏模式被选择!"));
             setIntervalMs(QStringLiteral("0"));
         },
         Via::Hotkey, badInterval},
        {"empty interval",
         [this] {
             selectArea(0, 0, 200, 150);
             w().setStatusText(QStringLiteral("全屏模式被选择!"));
             runModeWatcher(*app);
             setIntervalMs(QString());
         },
         Via::Button, badInterval},
        {"saved recording, then no area",
         [this] {
             record();
             s().hasUnsavedRecording = 0; // as after a save
             selectArea(0, 0, 0, 0);
         },
         Via::Button, noArea},
        // Mend: refused before the unsaved question is asked.
        {"unsaved recording, then interval 0",
         [this] {
             // The area of 60 by 40 from record() stays valid and the recording stays unsaved, so
             // both the question and the interval refusal are possible, and only the refusal may
             // appear.
             record();
             setIntervalMs(QStringLiteral("0"));
         },
         Via::MenuItem, badInterval},
        {"unsaved recording, then empty interval",
         [this] {
             record();
             setIntervalMs(QString());
         },
         Via::Hotkey, badInterval},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // What is offered without the start, then on a fresh run the same
        // set-up with the refused start.
        restart();
        fake.screen.image = QImage(200, 150, QImage::Format_RGB32);
        c.setUp();
        const Offered before = offered();

        restart();
        fake.screen.image = QImage(200, 150, QImage::Format_RGB32);
        c.setUp();
        // Drops whatever the set-up reported, so the count below covers the start alone.
        fake.dialogs.messages.clear();
        fake.dialogs.answers = {msgbox::Answer::Yes}; // were anything asked
        give(c.via);
        ASSERT_EQ(fake.dialogs.messages.size(), 1u); // the refusal alone
        EXPECT_EQ(fake.dialogs.messages[0].text, QString::fromUtf8(c.refusal));
        // The unused Yes must not answer something F3 or F4 asks in offered(), as the run without
        // the start had no such answer waiting.
        fake.dialogs.answers.clear();
        expectSame(offered(), before);
    }
}

} // namespace

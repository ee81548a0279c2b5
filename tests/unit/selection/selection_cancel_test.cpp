/*
 * Tests that calling off a region drag or a window pick puts back the area, thumbnail and status
 * found at its start. The fixture sets up such a state; a test begins a selection, ends it by Esc,
 * a right click, a refusal from the desktop or the start of a recording, and compares. Events that
 * come too late, such as a button release or a held answer, are sent as well and must change
 * nothing. Where several ways run in one loop, each round relies on the one before having restored
 * the state.
 */
#include "selection_fixture.h"

#include "app/commands.h"
#include "ui/pick_outline.h"
#include "ui/program_assets.h"

#include <QKeyEvent>

using SelectionCancelTest = SelectionTest;

namespace {

constexpr WindowHandle kEditor = 0x400001;
// Differs from kEarlierArea, so a pick visibly changes the area before it is called off.
const CaptureRect kEditorRect{10, 20, 310, 220};
const CaptureRect kEarlierArea{5, 6, 105, 86};
const QString kEarlierStatus = QStringLiteral("全屏模式被选择!");

void pressEscape(QWidget* widget)
{
    // sendEvent delivers at once to the given widget, whichever has the focus, so the effect can
    // be checked on return. It does not take over the event, which can therefore live on the
    // stack.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

} // namespace

class CalledOffSelection : public SelectionCancelTest {
protected:
    CalledOffSelection()
    {
        // The area must be in place before refreshThumbnail, which makes the picture from it; the
        // copy to compare with is taken after that.
        s().captureRect = kEarlierArea;
        refreshThumbnail(*app);
        thumbnail = s().thumbnailPicture;
        w().setStatusText(kEarlierStatus);
    }

    // Everything as it was before the selection, and nothing left running.
    void expectAsBefore()
    {
        EXPECT_EQ(overlay(), nullptr);
        EXPECT_EQ(s().captureRect, kEarlierArea);
        EXPECT_EQ(s().thumbnailRect, kEarlierArea);
        EXPECT_EQ(s().thumbnailPicture, thumbnail);
        EXPECT_EQ(w().图片框_预览窗口->pictureBytes(), thumbnail);
        EXPECT_EQ(status(), kEarlierStatus);
        // Fits only tests in which no report was due when the selection began, since a cancel puts
        // back the value it found.
        EXPECT_EQ(s().regionStatusPending, 0);
        EXPECT_EQ(fake.screen.capturedBy, 0u);
        EXPECT_EQ(fake.screen.keyboardHolder, 0u);
        // An interval of 0 is the pick timer at rest; during a pick it is 100.
        EXPECT_EQ(w().时钟_窗口模式->intervalMs(), 0);
        EXPECT_EQ(app->pickOutline, nullptr);
        // The watcher's next turns report nothing either.
        tick();
        tick();
        EXPECT_EQ(status(), kEarlierStatus);
    }

    // The picture of kEarlierArea, which a cancelled selection has to bring back.
    Picture thumbnail;
};

TEST_F(CalledOffSelection, EscOrARightClickOnTheOverlayEndsTheRegionAsIfItHadNotBegun)
{
    chooseRegionMode();
    // Each way of ending is tried before a press and in mid-drag, where a half-made area has to be
    // dropped.
    const struct {
        const char* what;
        bool dragging;
        bool escape;
    } ways[] = {
        {"Esc before a press", false, true},
        {"Esc while dragging", true, true},
        {"right click before a press", false, false},
        {"right click while dragging", true, false},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        w().按钮1->click();
        // Kept past the cancel: the overlay is hidden at once but lives until settle(), so a late
        // release can still be sent to its board.
        QPointer<SelectionOverlay> o = overlay();
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(fake.screen.keyboardHolder, overlayWindow(*o));
        if (way.dragging) {
            press(300, 200);
            move(400, 300);
        }
        if (way.escape)
            pressEscape(o);
        else
            emit o->画板1->rightButtonDown(350, 250);

        EXPECT_FALSE(o->isVisible());
        expectAsBefore();
        // The left button's release after the cancel takes nothing.
        emit o->画板1->leftButtonUp(400, 300);
        EXPECT_EQ(s().captureRect, kEarlierArea);
        settle();
        EXPECT_FALSE(o);
    }
}

TEST_F(CalledOffSelection, EscDuringAPickEndsItWithTheAreaThumbnailAndStatusItFound)
{
    fake.screen.windowRects = {{kEditor, kEditorRect}};
    PictureBox& picker = *w().图片框_选择位置;
    // Esc may reach the picker or the main window, and either has to end the pick.
    for (bool throughMainWindow : {false, true}) {
        SCOPED_TRACE(throughMainWindow ? "Esc to the main window" : "Esc to the picker");
        emit picker.leftButtonDown();
        EXPECT_EQ(fake.screen.keyboardHolder, WindowHandle(picker.winId()));
        // With a window under the pointer, the two ticks really change the area and thumbnail, so
        // the restoring checked below has something to undo.
        fake.screen.windowUnder = kEditor;
        emit w().时钟_窗口模式->tick();
        emit overlay()->时钟_窗口选区->tick();
        ASSERT_EQ(s().captureRect, kEditorRect);
        ASSERT_NE(s().thumbnailPicture, thumbnail);
        QPointer<PickOutline> outline = app->pickOutline;
        ASSERT_TRUE(outline && outline->isVisible());

        pressEscape(throughMainWindow ? static_cast<QWidget*>(&w()) : &picker);

        expectAsBefore();
        // Accepts an outline already deleted as well as one merely hidden; after settle() it has
        // to be gone.
        EXPECT_FALSE(outline && outline->isVisible());
        EXPECT_EQ(picker.pictureBytes(), assets::reticleCursor());
        EXPECT_EQ(picker.pointerNumber(), 0);
        // The button is let go afterwards: the pick stays called off.
        emit picker.leftButtonUp();
        expectAsBefore();
        settle();
        EXPECT_FALSE(outline);
    }

    // The next pick runs as ever.
    emit picker.leftButtonDown();
    // The fake's windowUnder still holds kEditor from the loop, which is why this tick finds the
    // editor again.
    emit w().时钟_窗口模式->tick();
    emit picker.leftButtonUp();
    EXPECT_EQ(s().captureRect, kEditorRect);
    EXPECT_EQ(status(), QStringLiteral("窗口模式被选择!"));
    EXPECT_EQ(fake.screen.keyboardHolder, 0u);
}

TEST_F(CalledOffSelection, EscElsewhereOrWithoutASelectionChangesNothing)
{
    pressEscape(&w());
    EXPECT_EQ(status(), kEarlierStatus);

    // Esc in another window of ours (a box a hot key opened) is that window's.
    QWidget other;
    emit w().图片框_选择位置->leftButtonDown();
    pressEscape(&other);
    EXPECT_EQ(status(), QStringLiteral("模式选择中..."));
    // The timer still has its running interval, so the pick goes on despite the Esc.
    EXPECT_EQ(w().时钟_窗口模式->intervalMs(), 100);
    emit w().图片框_选择位置->leftButtonUp();
    EXPECT_EQ(status(), QStringLiteral("窗口模式被选择!"));

    // After the pick ended, Esc is nobody's again.
    pressEscape(&w());
    EXPECT_EQ(status(), QStringLiteral("窗口模式被选择!"));
}

TEST_F(CalledOffSelection, ARegionReportDueBeforeTheSelectionStaysDue)
{
    // The region button without region mode leaves the report due.
    w().按钮1->click();
    ASSERT_EQ(s().regionStatusPending, 1);
    chooseRegionMode();
    w().按钮1->click();
    pressEscape(overlay());
    // The cancel restores the 1 it found instead of clearing it; otherwise the refused click's
    // report would be lost.
    EXPECT_EQ(s().regionStatusPending, 1);
    EXPECT_EQ(status(), kEarlierStatus);
    tick();
    EXPECT_EQ(status(), QStringLiteral("区域模式被选择!"));
}

TEST_F(CalledOffSelection, StartingARecordingDuringASelectionCallsItOffFirst)
{
    fake.screen.windowRects = {{kEditor, kEditorRect}};
    for (bool region : {true, false}) {
        SCOPED_TRACE(region ? "region" : "pick");
        if (region) {
            chooseRegionMode();
            w().按钮1->click();
            press(300, 200); // the area is half written now
            move(400, 300);
        } else {
            w().单选框_窗口模式->setChecked(true);
            emit w().图片框_选择位置->leftButtonDown();
            fake.screen.windowUnder = kEditor;
            emit w().时钟_窗口模式->tick();
        }

        // Start has to call the selection off before it takes the area, or the recording would get
        // the half-made one.
        runCommand(*app, Command::Start); // F1

        EXPECT_EQ(overlay(), nullptr);
        EXPECT_EQ(app->pickOutline, nullptr);
        EXPECT_EQ(fake.screen.capturedBy, 0u);
        EXPECT_EQ(w().时钟_窗口模式->intervalMs(), 0);
        EXPECT_EQ(s().captureRect, kEarlierArea);
        EXPECT_GT(w().时钟_录制->intervalMs(), 0);
        // The earlier area is 105 - 5 = 100 wide and 86 - 6 = 80 high; the editor's would be 300 x
        // 200.
        EXPECT_EQ(spy->info.width, kEarlierArea.width());
        EXPECT_EQ(spy->info.height, kEarlierArea.height());
        runCommand(*app, Command::Stop);
        // Clears what the recording left behind, so that the second round starts like the first.
        // The area needs no reset, having been checked above.
        s().hasUnsavedRecording = 0;
        w().setStatusText(kEarlierStatus);
        settle();
    }
}

// A screen that first asks the desktop for a picture (Wayland): the region
// button waits for it before the overlay opens, and a wait that ends without
// a picture, or is called off, leaves everything as it was.
TEST_F(CalledOffSelection, ARegionWaitingForTheScreensPictureEndsAsBeforeWithoutOne)
{
    // The fake keeps each wait until answerPictureWaits() is called, so the test decides when the
    // picture comes, and whether it does.
    fake.screen.holdsPictureWaits = true;
    chooseRegionMode();
    const QString refusal = QStringLiteral("无法录制屏幕: 屏幕共享被拒绝, 未录制任何内容! (cancelled)");
    for (const char* way : {"Esc while waiting", "the desktop refuses", "Esc, then the picture comes late"}) {
        SCOPED_TRACE(way);
        const std::string what = way;
        w().按钮1->click();
        EXPECT_EQ(overlay(), nullptr);
        EXPECT_EQ(status(), QStringLiteral("模式选择中..."));
        // Still selecting: the watcher does not report a region.
        tick();
        EXPECT_EQ(status(), QStringLiteral("模式选择中..."));
        ASSERT_EQ(fake.screen.pictureWaitsHeld(), 1);

        // A refusal is reported both in a box and in the status line. The two are cleared here
        // because expectAsBefore() wants the earlier status and the check after it wants no
        // messages.
        if (what == "the desktop refuses") {
            fake.screen.answerPictureWaits(refusal);
            ASSERT_EQ(fake.dialogs.messages.size(), 1u);
            EXPECT_EQ(fake.dialogs.messages[0].text, refusal);
            EXPECT_EQ(status(), refusal);
            fake.dialogs.messages.clear();
            w().setStatusText(kEarlierStatus);
        } else {
            pressEscape(&w());
            // In the third way the picture comes before the checks, in the first only after them;
            // neither may open an overlay.
            if (what != "Esc while waiting")
                fake.screen.answerPictureWaits();
        }
        expectAsBefore();
        EXPECT_TRUE(fake.dialogs.messages.empty());
        fake.screen.answerPictureWaits();
        EXPECT_EQ(overlay(), nullptr);
    }
}

// The desktop's window pick called off by Esc, or refused by the desktop:
// everything as it was, and a late answer changes nothing.
TEST_F(CalledOffSelection, ADesktopsWindowPickCalledOffOrRefusedEndsAsBefore)
{
    fake.screen.desktopPicksWindows = true;
    w().单选框_窗口模式->setChecked(true);
    const QString refusal = QStringLiteral("无法录制屏幕: 屏幕共享被拒绝, 未录制任何内容! (cancelled)");
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "Esc");
        emit w().图片框_选择位置->leftButtonDown();
        emit w().图片框_选择位置->leftButtonUp();
        // Letting the button go does not end this kind of pick: the question to the desktop stays
        // open until an answer or Esc.
        ASSERT_EQ(fake.screen.windowAsksHeld(), 1);
        if (refused) {
            fake.screen.answerWindowAsks({}, refusal);
            ASSERT_EQ(fake.dialogs.messages.size(), 1u);
            EXPECT_EQ(fake.dialogs.messages[0].text, refusal);
            EXPECT_EQ(status(), refusal);
            fake.dialogs.messages.clear();
            w().setStatusText(kEarlierStatus);
        } else {
            pressEscape(&w());
        }
        expectAsBefore();
        // A complete answer of 300 x 200 after the end must not be taken as the area.
        fake.screen.answerWindowAsks(CaptureRect{0, 0, 300, 200});
        EXPECT_EQ(s().captureRect, kEarlierArea);
        EXPECT_EQ(status(), kEarlierStatus);
    }
}

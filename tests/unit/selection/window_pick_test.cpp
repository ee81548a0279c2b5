/*
 * Checks how a window is picked for capture: a press on the picker picture, polls of the window
 * under the pointer, follows onto it, and the release. Signals are emitted by hand in place of
 * real timers and mouse events, so each test fixes the order in which they arrive. A poll stores
 * the hovered window and its rectangle in the shared state; a follow then moves the overlay there
 * and takes the thumbnail. The fake screen supplies the windows and logs the calls made to it. The
 * last test covers a desktop that does the picking itself.
 */
#include "selection_fixture.h"

#include "ui/program_assets.h"

using WindowPickTest = SelectionTest;

namespace {

constexpr WindowHandle kEditor = 0x400001;
constexpr WindowHandle kMaximised = 0x500001;
const CaptureRect kEditorRect{10, 20, 310, 220};
// 648 by 488, while the fake screen is 640 by 480; the tests expect it unclipped, negative origin
// included.
const CaptureRect kMaximisedRect{-4, -4, 644, 484}; // reaches beyond the screen

} // namespace

TEST_F(WindowPickTest, PressTakesTheReticleCapturesTheMouseAndStartsBothTimers)
{
    emit w().图片框_选择位置->leftButtonDown();

    EXPECT_TRUE(w().图片框_选择位置->pictureBytes().isEmpty());
    EXPECT_EQ(w().图片框_选择位置->pointerNumber(), -1); // the reticle cursor
    EXPECT_EQ(fake.screen.capturedBy, WindowHandle(w().图片框_选择位置->winId()));
    ASSERT_NE(overlay(), nullptr);
    const WindowHandle window = overlayWindow(*overlay());
    // The whole log is compared, so the order counts and any extra call, such as a snapshot at the
    // press, fails the test.
    EXPECT_EQ(fake.screen.calls, (QStringList{QStringLiteral("capture %1").arg(fake.screen.capturedBy),
                                              alphaCall(window, 100), alphaCall(window, 1)}));
    EXPECT_EQ(overlay()->geometry(), QRect(0, 0, 640, 480));
    EXPECT_EQ(overlay()->时钟_窗口选区->intervalMs(), 100);
    EXPECT_EQ(w().时钟_窗口模式->intervalMs(), 100);
    EXPECT_EQ(status(), QStringLiteral("模式选择中..."));
}

// A change of window starts the follow timer at 100 ms, and a second poll of the same window
// brings it back to 0. No window at all (0) counts as a change too, but leaves captureRect alone.
TEST_F(WindowPickTest, PollsStartTheFollowTimerOnlyWhenTheHoveredWindowChanges)
{
    fake.screen.windowRects = {{kEditor, kEditorRect}, {kMaximised, kMaximisedRect}};
    emit w().图片框_选择位置->leftButtonDown();
    ASSERT_NE(overlay(), nullptr);

    const struct {
        WindowHandle under;
        int followMs;
        CaptureRect rect;
    } polls[] = {
        {kEditor, 100, kEditorRect},
        {kEditor, 0, kEditorRect},
        {kEditor, 0, kEditorRect},
        {kMaximised, 100, kMaximisedRect},
        {kMaximised, 0, kMaximisedRect},
        {kEditor, 100, kEditorRect},
        {0, 100, kEditorRect}, // no window: the rectangle stays
        {0, 0, kEditorRect},
    };
    WindowHandle before = 0;
    // The rows are one continuous pick: each result depends on the row before, so they cannot be
    // reordered.
    for (const auto& poll : polls) {
        SCOPED_TRACE(poll.under);
        fake.screen.windowUnder = poll.under;
        emit w().时钟_窗口模式->tick();
        EXPECT_EQ(overlay()->时钟_窗口选区->intervalMs(), poll.followMs) << "after " << before;
        EXPECT_EQ(s().captureRect, poll.rect);
        EXPECT_EQ(s().hoveredWindow, poll.under);
        // The last window has caught up by the end of the poll, which is what lets the next poll
        // see "the same window".
        EXPECT_EQ(s().lastHoveredWindow, poll.under);
        EXPECT_EQ(w().时钟_窗口模式->intervalMs(), 100);
        before = poll.under;
    }
}

TEST_F(WindowPickTest, FollowTickMovesTheOverlayOntoTheWindowAndRefreshesTheThumbnail)
{
    fake.screen.windowRects = {{kEditor, kEditorRect}, {kMaximised, kMaximisedRect}};
    emit w().图片框_选择位置->leftButtonDown();
    for (const auto& [window, rect] : fake.screen.windowRects) {
        fake.screen.windowUnder = window;
        emit w().时钟_窗口模式->tick();
        emit overlay()->时钟_窗口选区->tick();
        EXPECT_EQ(overlay()->geometry(), QRect(rect.left, rect.top, rect.width(), rect.height()));
        // The board's place is relative to the overlay, so it starts at 0, 0 even where the
        // overlay itself is at 10, 20 or -4, -4. For the editor it is 300 by 200.
        EXPECT_EQ(overlay()->画板1->geometry(), QRect(0, 0, rect.width(), rect.height()));
        EXPECT_EQ(overlay()->画板1->surfaceWidth(), rect.width());
        EXPECT_EQ(s().thumbnailRect, rect);
        // expectedSnapshot puts the call log back as it was, so asking for the expected picture
        // leaves no trace in it.
        EXPECT_EQ(s().thumbnailPicture, expectedSnapshot(rect));
        EXPECT_EQ(w().图片框_预览窗口->pictureBytes(), s().thumbnailPicture);
    }
}

// When both timers are due and the poll comes first, its second run finds the window unchanged and
// would stop a follow that has not run yet. The overlay and thumbnail must still reach the window,
// so the poll has to do the follow before it sets the interval to 0.
TEST_F(WindowPickTest, AFollowDueWithThePollRunsBeforeThePollStopsIt)
{
    fake.screen.windowRects = {{kEditor, kEditorRect}, {kMaximised, kMaximisedRect}};
    emit w().图片框_选择位置->leftButtonDown();
    // Each poll comes before the follow tick that the previous poll started.
    for (const auto& [window, rect] : fake.screen.windowRects) {
        fake.screen.windowUnder = window;
        emit w().时钟_窗口模式->tick(); // a new window: the follow timer starts
        emit w().时钟_窗口模式->tick(); // the same window: the follow comes first
        EXPECT_EQ(overlay()->时钟_窗口选区->intervalMs(), 0);
        EXPECT_EQ(overlay()->geometry(), QRect(rect.left, rect.top, rect.width(), rect.height()));
        EXPECT_EQ(s().thumbnailPicture, expectedSnapshot(rect));
        // Once followed, a further poll on the same window takes no snapshot.
        fake.screen.calls.clear();
        emit w().时钟_窗口模式->tick();
        EXPECT_TRUE(fake.screen.calls.isEmpty());
    }
}

// The release keeps what the last poll stored and does not wait for a follow. Here the rectangle
// is thus the maximised window's, while the thumbnail still shows the editor.
TEST_F(WindowPickTest, ReleaseEndsThePickWithTheLastPolledRectangleAndNoNewSnapshot)
{
    fake.screen.windowRects = {{kEditor, kEditorRect}, {kMaximised, kMaximisedRect}};
    emit w().图片框_选择位置->leftButtonDown();
    // Held apart from app->overlay, which the release clears at once. The overlay object lives on,
    // hidden, until settle(), and only then does this pointer become null.
    QPointer<SelectionOverlay> o = overlay();
    fake.screen.windowUnder = kEditor;
    emit w().时钟_窗口模式->tick();
    emit o->时钟_窗口选区->tick();
    const Picture thumbnail = s().thumbnailPicture;
    // The pointer reaches another window; the release comes before a follow tick.
    fake.screen.windowUnder = kMaximised;
    emit w().时钟_窗口模式->tick();
    fake.screen.calls.clear();

    emit w().图片框_选择位置->leftButtonUp();

    EXPECT_EQ(w().时钟_窗口模式->intervalMs(), 0);
    EXPECT_EQ(o->时钟_窗口选区->intervalMs(), 0);
    EXPECT_EQ(fake.screen.calls, QStringList{QStringLiteral("release")});
    EXPECT_EQ(fake.screen.capturedBy, 0u);
    EXPECT_EQ(w().图片框_选择位置->pictureBytes(), assets::reticleCursor());
    EXPECT_EQ(w().图片框_选择位置->pointerNumber(), 14);
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_FALSE(o->isVisible());
    EXPECT_EQ(status(), QStringLiteral("窗口模式被选择!"));
    EXPECT_EQ(s().captureRect, kMaximisedRect);
    EXPECT_EQ(s().thumbnailPicture, thumbnail);
    settle();
    EXPECT_FALSE(o);

    // The watcher's timer is stopped by the fixture, so the start button is checked after one pass
    // run by hand.
    tick();
    EXPECT_TRUE(w().按钮_开始->isEnabled());
}

TEST_F(WindowPickTest, PickWithFullScreenCheckedLosesTheOverlayAtOnceAndStillEnds)
{
    fake.screen.windowRects = {{kEditor, kEditorRect}};
    chooseFullScreenMode();
    emit w().图片框_选择位置->leftButtonDown();
    // With full screen checked the press leaves no overlay, yet the poll timer runs on and the
    // release must still stop it.
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_EQ(s().captureRect, (CaptureRect{0, 0, 640, 480}));
    EXPECT_EQ(w().时钟_窗口模式->intervalMs(), 100);

    fake.screen.windowUnder = kEditor;
    emit w().时钟_窗口模式->tick();
    // Called directly because no overlay is left to send the tick; it must cope with app->overlay
    // being null.
    onOverlayFollow(*app); // a tick already due when the overlay went
    // The poll has replaced the full-screen rectangle, 640 by 480, with the editor's.
    EXPECT_EQ(s().captureRect, kEditorRect);
    emit w().图片框_选择位置->leftButtonUp();
    EXPECT_EQ(w().时钟_窗口模式->intervalMs(), 0);
    EXPECT_EQ(status(), QStringLiteral("窗口模式被选择!"));
}

// A desktop that picks the window itself (a portal's dialog): the press asks
// it, with no capture, overlay or polls; the release ends nothing; the answer
// to the last press is the area, its thumbnail and the window mode's status.
TEST_F(WindowPickTest, WhereTheDesktopPicksTheWindowThePressAsksItAndTheAnswerIsTheArea)
{
    fake.screen.desktopPicksWindows = true;
    w().单选框_窗口模式->setChecked(true);
    PictureBox& picker = *w().图片框_选择位置;
    const QByteArray reticle = picker.pictureBytes();
    // A second press asks again, ending the first ask, whose answer ends
    // nothing.
    for (int press = 0; press < 2; ++press) {
        emit picker.leftButtonDown();
        emit picker.leftButtonUp();
    }
    // Two presses leave one ask open, so the second replaced the first instead of adding to it.
    EXPECT_EQ(fake.screen.windowAsksHeld(), 1);
    EXPECT_TRUE(fake.dialogs.messages.empty());
    EXPECT_EQ(fake.screen.capturedBy, 0u);
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_EQ(app->pickOutline, nullptr);
    EXPECT_EQ(w().时钟_窗口模式->intervalMs(), 0);
    EXPECT_EQ(picker.pictureBytes(), reticle);
    EXPECT_EQ(status(), QStringLiteral("模式选择中..."));

    const CaptureRect window{0, 0, 300, 200};
    // Only now does the pick end: the answer sets the area and takes the thumbnail without any
    // poll or follow.
    fake.screen.answerWindowAsks(window);
    EXPECT_EQ(s().captureRect, window);
    EXPECT_EQ(s().thumbnailPicture, expectedSnapshot(window));
    EXPECT_EQ(w().图片框_预览窗口->pictureBytes(), s().thumbnailPicture);
    EXPECT_EQ(status(), QStringLiteral("窗口模式被选择!"));
    EXPECT_EQ(app->selectionBefore.way, SelectionBefore::Way::None);
    EXPECT_TRUE(fake.dialogs.messages.empty());
}

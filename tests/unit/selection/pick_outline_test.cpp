/*
 * Plays a window pick by hand and checks the frame drawn around the area it would take. A press
 * creates the outline, each poll tick reads the faked window under the pointer and moves the frame
 * around the resulting capture rectangle, and the release ends it. The application drops its
 * pointer at the release, but the widget itself is gone after settle().
 */
#include "selection_fixture.h"

#include "ui/pick_outline.h"

using PickOutlineTest = SelectionTest;

namespace {

constexpr WindowHandle kEditor = 0x400001;
constexpr WindowHandle kMaximised = 0x500001;
const CaptureRect kEditorRect{10, 20, 310, 220};
const CaptureRect kMaximisedRect{-4, -4, 644, 484};

QRect toQRect(const CaptureRect& r)
{
    return QRect(r.left, r.top, r.width(), r.height());
}

} // namespace

TEST_F(PickOutlineTest, TheOutlineFramesWhatEachPollWouldTakeAndNeverCoversIt)
{
    fake.screen.windowRects = {{kEditor, kEditorRect}, {kMaximised, kMaximisedRect}};
    emit w().图片框_选择位置->leftButtonDown();
    QPointer<PickOutline> outline = app->pickOutline;
    ASSERT_TRUE(outline);
    EXPECT_FALSE(outline->isVisible()); // nothing polled yet
    EXPECT_TRUE(outline->windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(outline->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    const struct {
        WindowHandle under;
        // The third poll finds no window, so the frame must stay on the maximised one; the fourth
        // goes back to a smaller rectangle.
        CaptureRect rect;
    } polls[] = {{kEditor, kEditorRect}, {kMaximised, kMaximisedRect}, {0, kMaximisedRect}, {kEditor, kEditorRect}};
    for (const auto& poll : polls) {
        SCOPED_TRACE(poll.under);
        fake.screen.windowUnder = poll.under;
        emit w().时钟_窗口模式->tick();
        const QRect taken = toQRect(s().captureRect);
        ASSERT_EQ(s().captureRect, poll.rect);
        EXPECT_TRUE(outline->isVisible());
        EXPECT_EQ(outline->surrounded(), taken);
        const int t = PickOutline::kThickness;
        EXPECT_GE(t, 3);
        // With a thickness of 3, the editor's 300 by 200 area at (10, 20) gets a 306 by 206 frame
        // at (7, 17).
        EXPECT_EQ(outline->geometry(), taken.adjusted(-t, -t, t, t));
        // Only the frame shows: every pixel of the ring, none of the window.
        const QRegion shown = outline->mask().translated(outline->pos());
        EXPECT_FALSE(shown.intersects(taken));
        EXPECT_EQ(shown, QRegion(taken.adjusted(-t, -t, t, t)).subtracted(QRegion(taken)));
    }

    emit w().图片框_选择位置->leftButtonUp();
    EXPECT_EQ(app->pickOutline, nullptr);
    EXPECT_FALSE(outline->isVisible());
    settle();
    // The guarded pointer turns null here, which shows that the widget was destroyed and not just
    // hidden.
    EXPECT_FALSE(outline);
}

TEST_F(PickOutlineTest, APickThatFindsNoAreaShowsNoOutline)
{
    emit w().图片框_选择位置->leftButtonDown();
    emit w().时钟_窗口模式->tick(); // no window, and captureRect still empty
    ASSERT_NE(app->pickOutline, nullptr);
    EXPECT_FALSE(app->pickOutline->isVisible());
    emit w().图片框_选择位置->leftButtonUp();
    EXPECT_EQ(app->pickOutline, nullptr);
}

/*
 * Checks the periodic watcher that turns state into what the window offers: it enables Start on a
 * mode text, reports a finished region choice or an ended preview, and enables the follow box in
 * region mode. Tests set the status text, the pending flags or the mode, run a tick and look at
 * the result. A flag stays set until its report is written and is then cleared, so each report
 * appears once.
 */
#include "selection_fixture.h"

#include "ui/preview_window.h"

using ModeWatcherTest = SelectionTest;

namespace {

struct StatusCase {
    const char* status;
    bool offersStart;
};

// The near misses differ by a space, a punctuation mark or a single character, so a trimmed or
// partial comparison would fail here.
const StatusCase kStatusCases[] = {
    {"全屏模式被选择!", true},
    {"窗口模式被选择!", true},
    {"区域模式被选择!", true},
    {"全屏模式被选择! ", false}, // trailing space
    {" 窗口模式被选择!", false}, // leading space
    {"区域模式被选择！", false}, // full-width exclamation mark
    {"区域模式被选择", false},
    {"窗口模式被选中!", false},
    {"就绪!", false},
    {"模式选择中...", false},
    {"", false},
};

} // namespace

TEST_F(ModeWatcherTest, OnlyAModeTextEqualInEveryCharacterOffersStart)
{
    for (const StatusCase& c : kStatusCases) {
        SCOPED_TRACE(c.status);
        // The watcher does not withdraw Start by itself, so without this reset an accepted row
        // would carry over into the following ones.
        w().按钮_开始->setEnabled(false);
        w().菜单_开始->setVisible(false);
        w().setStatusText(QString::fromUtf8(c.status));
        tick();
        EXPECT_EQ(w().按钮_开始->isEnabled(), c.offersStart);
        EXPECT_EQ(w().菜单_开始->isVisible(), c.offersStart);
        EXPECT_EQ(status(), QString::fromUtf8(c.status)); // never rewritten
    }
}

TEST_F(ModeWatcherTest, RightAfterStartNothingIsOfferedAndLaterTextsNeverTakeStartAway)
{
    tick();
    EXPECT_FALSE(w().按钮_开始->isEnabled());
    EXPECT_FALSE(w().菜单_开始->isVisible());

    w().setStatusText(QStringLiteral("窗口模式被选择!"));
    tick();
    // None of these is a mode text, yet Start stays on offer once it has been given.
    for (const char* later : {"保存成功!", "预览已结束!", "就绪!", ""}) {
        w().setStatusText(QString::fromUtf8(later));
        tick();
        EXPECT_TRUE(w().按钮_开始->isEnabled()) << later;
        EXPECT_TRUE(w().菜单_开始->isVisible()) << later;
    }
}

TEST_F(ModeWatcherTest, RegionIsReportedOnlyOnceTheOverlayIsGoneAndStartComesInTheSameTick)
{
    chooseRegionMode();
    onRegionButtonClicked(*app);
    ASSERT_NE(overlay(), nullptr);
    tick();
    EXPECT_EQ(status(), QStringLiteral("模式选择中..."));
    // The request waits while the overlay is open and is carried out by the first tick after it
    // has closed.
    EXPECT_EQ(s().regionStatusPending, 1);
    EXPECT_FALSE(w().按钮_开始->isEnabled());

    press(10, 10);
    release(60, 40);
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_EQ(status(), QStringLiteral("模式选择中...")); // the release writes nothing
    tick();
    EXPECT_EQ(status(), QStringLiteral("区域模式被选择!"));
    EXPECT_EQ(s().regionStatusPending, 0);
    EXPECT_TRUE(w().按钮_开始->isEnabled());
    EXPECT_TRUE(w().菜单_开始->isVisible());

    // Reported once: a later text is not overwritten.
    w().setStatusText(QStringLiteral("保存成功!"));
    tick();
    EXPECT_EQ(status(), QStringLiteral("保存成功!"));
}

TEST_F(ModeWatcherTest, RegionButtonWithoutRegionModeIsReportedOnceRegionModeIsChecked)
{
    // Arbitrary values that must survive: reporting the region does not alter the area.
    s().captureRect = CaptureRect{1, 2, 3, 4};
    onRegionButtonClicked(*app);
    EXPECT_EQ(s().regionStatusPending, 1);
    tick();
    EXPECT_EQ(status(), QStringLiteral("就绪!"));
    // Outside region mode the request is kept and not dropped, so it is reported as soon as the
    // mode is checked.
    EXPECT_EQ(s().regionStatusPending, 1);

    chooseRegionMode();
    tick();
    EXPECT_EQ(status(), QStringLiteral("区域模式被选择!"));
    EXPECT_EQ(s().regionStatusPending, 0);
    EXPECT_TRUE(w().按钮_开始->isEnabled());
    EXPECT_EQ(s().captureRect, (CaptureRect{1, 2, 3, 4}));
}

TEST_F(ModeWatcherTest, FollowBoxIsEnabledExactlyInRegionModeAndKeepsItsTick)
{
    w().选择框_跟随鼠标->setChecked(true);
    // Region mode comes twice, so the box is also seen to be enabled again after having been
    // disabled.
    const struct {
        QRadioButton* mode;
        bool enabled;
    } steps[] = {{w().单选框_窗口模式, false},
                 {w().单选框_区域模式, true},
                 {w().单选框_全屏模式, false},
                 {w().单选框_区域模式, true}};
    for (const auto& step : steps) {
        step.mode->setChecked(true);
        tick();
        EXPECT_EQ(w().选择框_跟随鼠标->isEnabled(), step.enabled) << step.mode->objectName().toStdString();
        EXPECT_TRUE(w().选择框_跟随鼠标->isChecked());
    }
}

TEST_F(ModeWatcherTest, PreviewEndIsReportedOncePerPreviewAfterTheWindowIsGone)
{
    // The second round shows that the report can be made again for a new preview.
    for (int preview = 0; preview < 2; ++preview) {
        SCOPED_TRACE(preview);
        w().setStatusText(QStringLiteral("预览中"));
        PreviewWindow window;
        // The program only points at this local window, so the pointer is cleared below before the
        // window goes out of scope.
        app->preview = &window;
        s().previewShowing = 1;
        tick();
        EXPECT_EQ(status(), QStringLiteral("预览中"));
        EXPECT_EQ(s().previewShowing, 1);

        app->preview = nullptr;
        tick();
        EXPECT_EQ(status(), QStringLiteral("预览已结束!"));
        EXPECT_EQ(s().previewShowing, 0);
        w().setStatusText(QStringLiteral("保存成功!"));
        tick();
        EXPECT_EQ(status(), QStringLiteral("保存成功!"));
    }
}

TEST_F(ModeWatcherTest, StepsRunInOrderWithinOneTick)
{
    // A region report and a preview end due in the same tick: Start is
    // offered from the region text, then the preview end is written last.
    chooseRegionMode();
    // Both flags are set by hand to make the reports fall into one tick. In the reverse order the
    // region text would be the one left standing; and if Start were checked only after both, it
    // would see no mode text and stay disabled.
    s().regionStatusPending = 1;
    s().previewShowing = 1;
    tick();
    EXPECT_TRUE(w().按钮_开始->isEnabled());
    EXPECT_EQ(status(), QStringLiteral("预览已结束!"));
    EXPECT_EQ(s().regionStatusPending, 0);
    EXPECT_EQ(s().previewShowing, 0);
}

TEST_F(ModeWatcherTest, RunsOnTheWatcherTimer)
{
    w().setStatusText(QStringLiteral("全屏模式被选择!"));
    // Emits the timer's own signal, which tests that the watcher is connected to it.
    emit w().时钟_等待->tick();
    EXPECT_TRUE(w().按钮_开始->isEnabled());
}

// The choices a screen cannot offer (Wayland: no window picking, no drag
// over the screen) are disabled with their reasons; a checked one moves to
// full screen. A screen that offers everything keeps every choice.
#include "selection_fixture.h"

#include "selection/screen_limits.h"

using ScreenLimitsTest = SelectionTest;

TEST_F(ScreenLimitsTest, WhatTheScreenCannotDoIsDisabledAndSaysWhy)
{
    applyScreenLimits(*app);
    EXPECT_TRUE(w().单选框_窗口模式->isEnabled());
    EXPECT_TRUE(w().单选框_区域模式->isEnabled());
    EXPECT_TRUE(w().按钮1->isEnabled());
    EXPECT_TRUE(w().单选框_窗口模式->isChecked()) << "the choice at start changed";

    fake.screen.noWindowPick = QStringLiteral("不能选窗口");
    fake.screen.noRegionDrag = QStringLiteral("不能拖选");
    applyScreenLimits(*app);
    EXPECT_FALSE(w().单选框_窗口模式->isEnabled());
    EXPECT_EQ(w().单选框_窗口模式->toolTip(), QStringLiteral("不能选窗口"));
    EXPECT_FALSE(w().单选框_区域模式->isEnabled());
    EXPECT_EQ(w().单选框_区域模式->toolTip(), QStringLiteral("不能拖选"));
    EXPECT_FALSE(w().按钮1->isEnabled());
    EXPECT_EQ(w().按钮1->toolTip(), QStringLiteral("不能拖选"));
    EXPECT_TRUE(w().单选框_全屏模式->isEnabled());
    EXPECT_TRUE(w().单选框_全屏模式->isChecked());
    EXPECT_EQ(s().captureRect, (CaptureRect{0, 0, 640, 480}));
}

/*
 * Checks that choosing full-screen mode takes the whole screen as capture area and shows its
 * thumbnail. The fake screen logs alpha changes and snapshots in order, which proves that the
 * overlay was transparent before the picture was taken.
 */
#include "selection_fixture.h"

#include <QPainter>

using FullScreenTest = SelectionTest;

TEST_F(FullScreenTest, ClickTakesTheWholeScreenWithTheOverlayInvisibleBeforeTheSnapshot)
{
    // A patch of another colour, so the thumbnail is compared with a picture that has some
    // content.
    QPainter(&fake.screen.image).fillRect(10, 10, 50, 30, Qt::yellow);
    const CaptureRect screen{0, 0, 640, 480};

    w().单选框_全屏模式->click();

    EXPECT_EQ(s().captureRect, screen);
    EXPECT_EQ(s().thumbnailRect, screen);
    EXPECT_EQ(s().thumbnailPicture, picture::encode(fake.screen.image));
    EXPECT_EQ(w().图片框_预览窗口->pictureBytes(), s().thumbnailPicture);
    EXPECT_EQ(status(), QStringLiteral("全屏模式被选择!"));
    EXPECT_EQ(overlay(), nullptr);
    ASSERT_EQ(fake.screen.calls.size(), 3);
    const WindowHandle window = fake.screen.alphas.begin()->first;
    EXPECT_EQ(fake.screen.calls, (QStringList{alphaCall(window, 100), alphaCall(window, 0), snapshotCall(screen)}));
    // The overlay is hidden at once, but its object is gone only after settle().
    for (SelectionOverlay* o : main->findChildren<SelectionOverlay*>())
        EXPECT_FALSE(o->isVisible());
    settle();
    EXPECT_TRUE(main->findChildren<SelectionOverlay*>().isEmpty());

    tick();
    EXPECT_TRUE(w().按钮_开始->isEnabled());
}

TEST_F(FullScreenTest, EverySelectionReplacesTheThumbnail)
{
    chooseFullScreenMode();
    onFullScreenClicked(*app);
    const Picture first = s().thumbnailPicture;
    // Changes the screen between two selections, so a kept old thumbnail would show.
    fake.screen.image.fill(Qt::magenta);
    onFullScreenClicked(*app);
    EXPECT_NE(s().thumbnailPicture, first);
    EXPECT_EQ(s().thumbnailPicture, picture::encode(fake.screen.image));
    EXPECT_EQ(w().图片框_预览窗口->pictureBytes(), s().thumbnailPicture);
}

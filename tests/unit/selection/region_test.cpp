/*
 * Drives the choice of a region with the mouse: a button click opens an overlay across the screen,
 * press and move draw a red band on its board, and release writes the area and takes its
 * thumbnail. The tests act through the fixture's helpers or the click handler, and read the result
 * from the shared settings, the status line and the fake screen's list of calls. Closing has two
 * stages: overlay() is null at once, while the object itself goes only when settle() runs.
 */
#include "selection_fixture.h"

#include "selection/given_area.h"

#include <set>
#include <utility>

using RegionTest = SelectionTest;

namespace {

// Pixels of the board that are not the white of a cleared board.
std::set<std::pair<int, int>> markedPixels(const QImage& image)
{
    std::set<std::pair<int, int>> marked;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                marked.insert({x, y});
    return marked;
}

// The outline of the rectangle with corners (x0, y0) and (x1, y1), both inclusive.
std::set<std::pair<int, int>> outline(int x0, int y0, int x1, int y1)
{
    // The corners may come in either order. Comparing with the given sides keeps the border alone;
    // with both corners equal the set is a single pixel.
    std::set<std::pair<int, int>> pixels;
    for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x)
        for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
            if (x == x0 || x == x1 || y == y0 || y == y1)
                pixels.insert({x, y});
    return pixels;
}

} // namespace

TEST_F(RegionTest, RegionButtonOpensTheOverlayOverTheWholeScreenAtPartialOpacity)
{
    chooseRegionMode();
    // Set beforehand so that the 0 checked below has to come from opening the overlay.
    s().dragging = 1;
    w().按钮1->click();

    SelectionOverlay* o = overlay();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->geometry(), QRect(0, 0, 640, 480));
    EXPECT_EQ(o->画板1->geometry(), QRect(0, 0, 640, 480));
    EXPECT_EQ(o->画板1->surfaceWidth(), 640);
    EXPECT_EQ(o->画板1->surfaceHeight(), 480);
    EXPECT_TRUE(o->isVisible());
    EXPECT_EQ(fake.screen.calls, QStringList{alphaCall(overlayWindow(*o), 100)});
    EXPECT_EQ(o->时钟_窗口选区->intervalMs(), 0);
    EXPECT_EQ(s().dragging, 0);
    EXPECT_EQ(s().regionStatusPending, 1);
    EXPECT_EQ(status(), QStringLiteral("模式选择中..."));
    EXPECT_TRUE(fake.dialogs.messages.empty());
}

TEST_F(RegionTest, OverlayLayout)
{
    // Made directly rather than by the button, so these are the sizes before the overlay is spread
    // over the screen; the click turns 208 x 157 into 640 x 480.
    SelectionOverlay o;
    EXPECT_EQ(o.objectName(), QStringLiteral("SelectionOverlay"));
    EXPECT_EQ(o.size(), QSize(208, 157));
    EXPECT_TRUE(o.isWindow());
    EXPECT_TRUE(o.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(o.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(o.windowType(), Qt::Tool); // no task-bar button
    EXPECT_EQ(o.画板1->objectName(), QStringLiteral("画板1"));
    EXPECT_EQ(o.画板1->pos(), QPoint(0, 0));
    EXPECT_EQ(o.画板1->size(), QSize(120, 100));
    EXPECT_EQ(o.画板1->cursor().shape(), Qt::CrossCursor);
    EXPECT_EQ(o.时钟_窗口选区->objectName(), QStringLiteral("时钟_窗口选区"));
    EXPECT_EQ(o.时钟_窗口选区->intervalMs(), 0);
}

TEST_F(RegionTest, RegionButtonWithoutRegionModeShowsTheRefusalAndOpensNothing)
{
    w().按钮1->click();
    ASSERT_EQ(fake.dialogs.messages.size(), 1u);
    EXPECT_EQ(fake.dialogs.messages[0].text, QStringLiteral("未选中模式!"));
    EXPECT_EQ(fake.dialogs.messages[0].title, QStringLiteral("Tamrow提示"));
    EXPECT_EQ(fake.dialogs.messages[0].buttons, msgbox::Buttons::Ok);
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_TRUE(main->findChildren<SelectionOverlay*>().isEmpty());
    EXPECT_EQ(status(), QStringLiteral("就绪!"));
    // Even the refused click leaves a region report due.
    EXPECT_EQ(s().regionStatusPending, 1);
    EXPECT_TRUE(fake.screen.calls.isEmpty());
}

TEST_F(RegionTest, ReleaseNormalisesTheRectangle)
{
    // The expected values are left, top, right, bottom, so a drag from (300, 200) to (100, 50)
    // must give {100, 50, 300, 200}. A click without movement keeps a rectangle of no width or
    // height, and a release at (700, 500) is stored as it is, not cut to the 640 x 480 board.
    const struct {
        const char* name;
        QPoint pressed, released;
        CaptureRect expected;
    } cases[] = {
        {"upper left to lower right", {100, 50}, {300, 200}, {100, 50, 300, 200}},
        {"lower right to upper left", {300, 200}, {100, 50}, {100, 50, 300, 200}},
        {"lower left to upper right", {100, 200}, {300, 50}, {100, 50, 300, 200}},
        {"same point", {120, 80}, {120, 80}, {120, 80, 120, 80}},
        {"in the press column", {100, 50}, {100, 200}, {100, 50, 100, 200}},
        {"in the press row", {100, 50}, {300, 50}, {100, 50, 300, 50}},
        {"beyond the board", {600, 400}, {700, 500}, {600, 400, 700, 500}},
    };
    chooseRegionMode();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Calls pile up over the cases, and the list checked below must hold this case's three
        // alone.
        fake.screen.calls.clear();
        // An impossible value, so that an area left over from the previous case cannot pass for
        // this one's.
        s().captureRect = CaptureRect{-1, -1, -1, -1};
        onRegionButtonClicked(*app);
        QPointer<SelectionOverlay> o = overlay();
        ASSERT_TRUE(o);
        // Fetched while the overlay is open, since overlay() gives null after the release.
        const WindowHandle window = overlayWindow(*o);

        press(c.pressed.x(), c.pressed.y());
        move(c.released.x(), c.released.y());
        release(c.released.x(), c.released.y());

        EXPECT_EQ(s().captureRect, c.expected);
        EXPECT_EQ(s().thumbnailRect, c.expected);
        EXPECT_EQ(s().thumbnailPicture, expectedSnapshot(c.expected));
        EXPECT_EQ(w().图片框_预览窗口->pictureBytes(), s().thumbnailPicture);
        // Invisible before the snapshot; destroyed at once.
        EXPECT_EQ(fake.screen.calls,
                  (QStringList{alphaCall(window, 100), alphaCall(window, 1), snapshotCall(c.expected)}));
        EXPECT_EQ(overlay(), nullptr);
        EXPECT_FALSE(o->isVisible());
        // The release leaves the flag up; the next opening puts it back to 0.
        EXPECT_EQ(s().dragging, 1);
        // Reporting the region as selected is not the release's work; that comes with a later
        // tick().
        EXPECT_EQ(status(), QStringLiteral("模式选择中..."));
        // Runs the deferred deletion, after which the QPointer reads null.
        settle();
        EXPECT_FALSE(o);
    }
}

TEST_F(RegionTest, RubberBandShowsOnlyTheLatestRectangleInPureRed)
{
    chooseRegionMode();
    onRegionButtonClicked(*app);
    // A reference, not a copy: each look at the board sees what the latest move has drawn.
    const QImage& board = overlay()->画板1->image();

    move(200, 150); // before any press
    EXPECT_TRUE(markedPixels(board).empty());

    // Beside the band the board shows only the size readout, in its box.
    const auto bandOf = [this, &board] {
        std::set<std::pair<int, int>> band;
        for (const auto& pixel : markedPixels(board))
            if (!overlay()->sizeReadoutBox.contains(pixel.first, pixel.second))
                band.insert(pixel);
        return band;
    };
    // The readout may cover part of the band, so the expected outline loses the same pixels that
    // bandOf() leaves out.
    const auto outside = [this](std::set<std::pair<int, int>> pixels) {
        std::erase_if(pixels, [this](const auto& p) { return overlay()->sizeReadoutBox.contains(p.first, p.second); });
        return pixels;
    };
    press(100, 100);
    move(200, 150);
    EXPECT_EQ(bandOf(), outside(outline(100, 100, 200, 150)));
    move(50, 60); // up and to the left of the press point
    // Equality also proves the previous band gone: a pixel left from the move to (200, 150)
    // outside the readout box would be one too many.
    EXPECT_EQ(bandOf(), outside(outline(100, 100, 50, 60)));
    for (const auto& [x, y] : bandOf())
        ASSERT_EQ(board.pixel(x, y), qRgb(255, 0, 0)) << x << "," << y;
    // Red is the low byte of the colour number, so 255 is pure red.
    EXPECT_EQ(overlay()->画板1->penColour, 255);

    move(100, 100); // back onto the press point: a single dot
    EXPECT_EQ(bandOf(), outside(outline(100, 100, 100, 100)));
}

TEST_F(RegionTest, OpeningTheOverlayAgainDestroysTheLoadedOne)
{
    chooseRegionMode();
    onRegionButtonClicked(*app);
    QPointer<SelectionOverlay> first = overlay();
    onRegionButtonClicked(*app);
    ASSERT_NE(overlay(), nullptr);
    // The first overlay is not freed before settle(), so the new one cannot have been given its
    // address and the comparison means something.
    EXPECT_NE(overlay(), first.data());
    EXPECT_FALSE(first->isVisible());
    settle();
    EXPECT_FALSE(first);
    EXPECT_EQ(main->findChildren<SelectionOverlay*>().size(), 1);
}

// A screen that first asks the desktop for a picture (Wayland): the overlay
// opens over it once it comes, holding the keys, and the drag on it takes the
// region as anywhere else. A second click while waiting waits once more:
// only its answer opens the overlay.
TEST_F(RegionTest, TheOverlayOpensOnceTheScreenHasAPictureAndTakesTheDrag)
{
    fake.screen.holdsPictureWaits = true;
    chooseRegionMode();
    w().按钮1->click();
    w().按钮1->click();
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_TRUE(fake.screen.calls.isEmpty()) << "the overlay was set up before the picture came";
    // Both clicks have a wait outstanding; answering the two together must still produce a single
    // overlay.
    ASSERT_EQ(fake.screen.pictureWaitsHeld(), 2);

    fake.screen.answerPictureWaits();
    QPointer<SelectionOverlay> o = overlay();
    ASSERT_TRUE(o);
    EXPECT_EQ(main->findChildren<SelectionOverlay*>().size(), 1);
    EXPECT_TRUE(o->isVisible());
    EXPECT_EQ(fake.screen.keyboardHolder, overlayWindow(*o));
    EXPECT_EQ(status(), QStringLiteral("模式选择中..."));

    press(100, 50);
    move(300, 200);
    release(300, 200);
    EXPECT_EQ(s().captureRect, (CaptureRect{100, 50, 300, 200}));
    EXPECT_EQ(overlay(), nullptr);
    tick();
    EXPECT_EQ(status(), QStringLiteral("区域模式被选择!"));
}

// Every choice of an area on the monitor tells the screen, which may show a
// window the desktop picked until then.
TEST_F(RegionTest, EveryMonitorChoiceTellsTheScreen)
{
    chooseRegionMode();
    w().按钮1->click();
    // The count goes up when the overlay opens. The drag that follows adds nothing, so the next
    // choice makes it 2.
    EXPECT_EQ(fake.screen.monitorShown, 1);
    press(10, 10);
    release(50, 50);
    chooseRegion(*app, CaptureRect{0, 0, 100, 100});
    EXPECT_EQ(fake.screen.monitorShown, 2);
    chooseFullScreen(*app);
    EXPECT_EQ(fake.screen.monitorShown, 3);
}

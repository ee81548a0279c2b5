#include "recording_fixture.h"

#include "recording/own_window_mask.h"
#include "recording/own_window_place.h"
#include "platform/tray.h"
#include "ui/area_outline.h"

#include <QWidget>
#include <memory>

namespace {

const QRgb kBefore = qRgb(0x20, 0x60, 0xA0);
const QRgb kLive = qRgb(0xC0, 0x40, 0x10);
const QRgb kWindow = qRgb(0xFF, 0xFF, 0x00);
const QRgb kBlack = qRgb(0, 0, 0);

// A top-level window of the program at `place` (screen pixels; the
// offscreen screen has no frames and a ratio of 1).
std::unique_ptr<QWidget> ownWindow(const QRect& place)
{
    auto window = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
    window->setGeometry(place);
    return window;
}

} // namespace

class OwnWindowMaskTest : public RecordingFixture {
protected:
    const QRect area{100, 100, 300, 200};

    void SetUp() override
    {
        fake.screen.image = QImage(800, 600, QImage::Format_RGB32);
        fake.screen.image.fill(kBefore);
        fake.screen.pointerX = 790; // the arrow off the area
        fake.screen.pointerY = 590;
        s().captureRect = CaptureRect{area.left(), area.top(), area.right() + 1, area.bottom() + 1};
        w().单选框_全屏模式->setChecked(true); // no outline unless a test asks for it
    }

    // The screen now: `fill` everywhere, our windows painted over it as
    // the snapshot would see them.
    void screenShows(QRgb fill, std::initializer_list<QRect> windows)
    {
        fake.screen.image.fill(fill);
        for (const QRect& w : windows)
            for (int y = w.top(); y <= w.bottom(); ++y)
                for (int x = w.left(); x <= w.right(); ++x)
                    fake.screen.image.setPixel(x, y, kWindow);
    }
    QImage lastFrame() const { return picture::view(takenFrames().back()); }
    // The colour of the screen pixel `p` in the last frame.
    QRgb at(QPoint p) const { return lastFrame().pixel(p - area.topLeft()); }
    // Every frame pixel inside `part` (screen pixels) has `colour`.
    bool allOf(const QRect& part, QRgb colour) const
    {
        const QImage frame = lastFrame();
        const QRect inFrame = part.intersected(area).translated(-area.topLeft());
        for (int y = inFrame.top(); y <= inFrame.bottom(); ++y)
            for (int x = inFrame.left(); x <= inFrame.right(); ++x)
                if (frame.pixel(x, y) != colour)
                    return false;
        return true;
    }
    void advance()
    {
        nudgePointer();
        tick();
    }
};

// Opened over part of the area, moved across it, then closed: where it lies
// the frames keep what the screen showed before it came there (one frame
// longer where it has just left, since the frame's picture may predate the
// move), and the screen shows live elsewhere and again once it has gone.
TEST_F(OwnWindowMaskTest, WindowKeepsThePictureFromBeforeItCameWhereItLies)
{
    start();
    tick();
    ASSERT_EQ(takenFrames().size(), 1u);

    const QRect first(150, 150, 100, 60);  // half of it outside the area's
    const QRect partly(350, 250, 120, 80); // right and bottom edges
    auto window = ownWindow(first);
    window->show();
    screenShows(kLive, {first});
    advance();
    EXPECT_TRUE(allOf(first, kBefore));
    EXPECT_EQ(at({140, 150}), kLive);
    EXPECT_EQ(at({250, 150}), kLive);

    window->setGeometry(partly);
    screenShows(kLive, {partly});
    advance();
    EXPECT_TRUE(allOf(partly, kLive)) << "where it went, the screen showed kLive just before";
    EXPECT_TRUE(allOf(first, kBefore)) << "where it was, one frame more";
    advance();
    EXPECT_TRUE(allOf(first, kLive));
    EXPECT_TRUE(allOf(partly, kLive));
    EXPECT_EQ(at(partly.topLeft() - QPoint(1, 1)), kLive);

    window->hide();
    screenShows(qRgb(1, 2, 3), {});
    advance();
    advance();
    EXPECT_TRUE(allOf(area, qRgb(1, 2, 3)));
    EXPECT_TRUE(app->ownWindowMask->masked().isEmpty());
}

// Nothing earlier to show: a window (or a widget marked as never recorded)
// already shown at the start is black in the frames until it goes away; a
// marked widget inside a window is masked by its own rectangle.
TEST_F(OwnWindowMaskTest, WidgetShownBeforeTheStartIsBlackUntilItGoes)
{
    const QRect place(120, 130, 50, 40);
    auto marked = ownWindow(place);
    marked->setProperty(OwnWindowMask::kNotRecordedProperty, true);
    marked->show();
    screenShows(kLive, {place});
    start();
    tick();
    EXPECT_TRUE(allOf(place, kBlack));
    EXPECT_EQ(at({119, 130}), kLive);
    EXPECT_EQ(at({170, 130}), kLive);

    marked->close();
    screenShows(kLive, {});
    advance();
    advance();
    EXPECT_TRUE(allOf(area, kLive));
}

// The recorded area's outline is a window as large as the area and more,
// shaped as a ring: only the ring is masked, never the area inside it.
TEST_F(OwnWindowMaskTest, OutlineMasksItsRingNotTheAreaItSurrounds)
{
    w().单选框_区域模式->setChecked(true);
    start();
    ASSERT_NE(app->areaOutline, nullptr);
    tick();
    const QRegion masked = app->ownWindowMask->masked();
    EXPECT_FALSE(masked.intersects(area));
    const int t = AreaOutline::kThickness;
    EXPECT_TRUE(masked.contains(QPoint(area.left() - t, area.top() + 10)));
    EXPECT_TRUE(masked.contains(QPoint(area.right() + t, area.bottom())));
    EXPECT_TRUE(allOf(area, kBefore));
}

// Nothing of ours shown: the mask looks at nothing and keeps no picture.
TEST_F(OwnWindowMaskTest, WithoutWindowsNothingIsKept)
{
    start();
    tick();
    advance();
    EXPECT_TRUE(app->ownWindowMask->masked().isEmpty());
    stop();
    EXPECT_EQ(app->ownWindowMask, nullptr);
}

// A window with a frame opened over the area during a recording goes beside
// the area, on the side nearest to where it would have opened.
TEST_F(OwnWindowMaskTest, WindowOpenedOverTheAreaGoesBesideIt)
{
    start();
    tick();
    QWidget opened;
    opened.setGeometry(150, 150, 200, 150);
    opened.show();
    EXPECT_EQ(opened.frameGeometry().top(), 304); // below, 4 pixels apart
    EXPECT_EQ(opened.geometry().left(), 150);
    EXPECT_FALSE(opened.frameGeometry().intersects(area));
}

TEST(PlaceBesideArea, NearestSideThatFitsElseWhereItWas)
{
    const QRect area(100, 100, 300, 200);
    const QRect screen(0, 0, 800, 600);
    const struct {
        const char* name;
        QRect frame;
        QRect available;
        QRect placed;
    } cases[] = {
        {"not over the area", {450, 50, 100, 100}, screen, {450, 50, 100, 100}},
        {"below is nearest", {150, 150, 200, 150}, screen, {150, 304, 200, 150}},
        {"right is nearest", {300, 120, 150, 100}, screen, {404, 120, 150, 100}},
        {"left is nearest", {60, 150, 150, 100}, {-300, 0, 1100, 600}, {-54, 150, 150, 100}},
        {"kept on the screen along the side", {390, 250, 300, 400}, {0, 0, 1200, 600}, {404, 200, 300, 400}},
        {"fits nowhere", {150, 150, 200, 150}, area.adjusted(-50, -50, 50, 50), {150, 150, 200, 150}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(placeBesideArea(c.frame, area, c.available, 4), c.placed);
    }
}

// The area follows the pointer onto the place of a window opened before:
// the frames find what the screen showed there before it opened.
TEST_F(OwnWindowMaskTest, AreaFollowingThePointerFindsThePictureFromBeforeTheWindow)
{
    w().单选框_区域模式->setChecked(true);
    w().选择框_跟随鼠标->setChecked(true);
    fake.screen.pointerX = 100;
    fake.screen.pointerY = 100;
    start();
    tick();
    const QRect place(600, 400, 100, 80); // outside the area at first
    auto window = ownWindow(place);
    window->show();
    screenShows(kLive, {place});
    advance();
    EXPECT_EQ(lastFrame().pixel(200, 150), kLive);
    fake.screen.pointerX = 550;
    fake.screen.pointerY = 350;
    tick();
    const QImage frame = lastFrame();
    EXPECT_EQ(frame.pixel(place.topLeft() - QPoint(550, 350)), kBefore);
    EXPECT_EQ(frame.pixel(QPoint(place.right(), place.bottom()) - QPoint(550, 350)), kBefore);
    EXPECT_EQ(frame.pixel(place.topLeft() - QPoint(550, 350) - QPoint(1, 1)), kLive);
}

// The main window is one of ours too: brought back by the tray icon during
// a recording, it is masked like the others.
TEST_F(OwnWindowMaskTest, MainWindowShownDuringTheRecordingIsMasked)
{
    start();
    tick();
    ASSERT_FALSE(w().isVisible());
    fake.tray.fire(tray::kLeftClick);
    ASSERT_TRUE(w().isVisible());
    advance();
    EXPECT_TRUE(app->ownWindowMask->masked().contains(w().geometry().center()));
}

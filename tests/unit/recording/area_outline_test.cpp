/*
 * Checks the outline drawn around an area while it is recorded: a thin frame and a label with the
 * seconds, on a fake screen, clock and tray. The recording tests go through startIn, which picks
 * the mode and the area, starts, and hands back app->areaOutline, null when there is none. They
 * then end the recording by a stop, a time limit or the end of the screen's pictures, and the
 * pointer must be null again. Settings outlive a recording within a test, so they are reset before
 * the next start.
 */
#include "recording_fixture.h"

#include "core/app_context.h"
#include "ui/area_outline.h"

#include <QLabel>
#include <QPointer>

namespace {

// Goes by width and height because QRect::right() is left + width - 1: {100, 80, 300, 200} becomes
// 200 x 120 pixels with right() 299.
QRect toQRect(const CaptureRect& r)
{
    return QRect(r.left, r.top, r.width(), r.height());
}

} // namespace

class AreaOutlineTest : public RecordingFixture {
protected:
    void SetUp() override
    {
        RecordingFixture::SetUp();
        fake.screen.image = QImage(800, 600, QImage::Format_RGB32);
        fake.screen.image.fill(Qt::gray);
    }
    // Starts on `rect` in the given mode; the outline it shows, if any.
    AreaOutline* startIn(QRadioButton* mode, const CaptureRect& rect)
    {
        mode->setChecked(true);
        selectArea(rect.left, rect.top, rect.right, rect.bottom);
        start();
        // EXPECT, since ASSERT works only in functions returning void; the callers check the
        // pointer.
        EXPECT_TRUE(recording());
        return app->areaOutline;
    }
};

TEST_F(AreaOutlineTest, RegionAndWindowRecordingsShowAFrameOutsideTheAreaWithTheSecondsBeside)
{
    const struct {
        const char* name;
        bool region;
        CaptureRect rect;
        bool labelAbove;
    } cases[] = {
        {"region", true, {100, 80, 300, 200}, true},
        {"window", false, {40, 60, 240, 260}, true},
        {"region at the top edge", true, {0, 0, 320, 240}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's stop leaves a recording unsaved, and the next start would ask about
        // it.
        s().hasUnsavedRecording = 0;
        AreaOutline* outline = startIn(c.region ? w().单选框_区域模式 : w().单选框_窗口模式, c.rect);
        ASSERT_NE(outline, nullptr);
        const QRect area = toQRect(c.rect);
        EXPECT_EQ(outline->surrounded(), area);

        // QPointer becomes null when its widget is deleted, which the checks after stop() rely on.
        QPointer<QWidget> frame = outline->frame();
        QPointer<QLabel> label = outline->label();
        const int t = AreaOutline::kThickness;
        EXPECT_EQ(t, 2);
        EXPECT_TRUE(frame->isVisible());
        EXPECT_TRUE(frame->windowFlags().testFlag(Qt::WindowTransparentForInput));
        EXPECT_TRUE(label->windowFlags().testFlag(Qt::WindowTransparentForInput));
        // Only the ring shows: every pixel around the area, none of it.
        const QRegion shown = frame->mask().translated(frame->pos());
        // For the first case this is 204 x 124 pixels from (98, 78) with the 200 x 120 area cut
        // out.
        EXPECT_EQ(shown, QRegion(area.adjusted(-t, -t, t, t)).subtracted(QRegion(area)));

        // The seconds as the tray tip counts them, outside the area.
        EXPECT_TRUE(label->isVisible());
        EXPECT_EQ(label->text(), QStringLiteral("0 秒"));
        EXPECT_FALSE(label->geometry().intersects(area.adjusted(-t, -t, t, t)));
        if (c.labelAbove)
            EXPECT_LT(label->geometry().bottom(), area.top());
        else
            EXPECT_GT(label->geometry().top(), area.bottom());
        // 3200 ms show as 3: the started second is not counted.
        fake.clock.monotonic += 3200;
        tickNow();
        EXPECT_EQ(label->text(), QStringLiteral("3 秒"));
        EXPECT_TRUE(fake.tray.tip.contains(QStringLiteral("时间 3 秒")));

        stop();
        EXPECT_EQ(app->areaOutline, nullptr);
        EXPECT_FALSE(frame);
        EXPECT_FALSE(label);
    }
}

TEST_F(AreaOutlineTest, FullScreenRecordingShowsNone)
{
    // startIn has already expected a running recording, so null here means no outline rather than
    // a failed start.
    EXPECT_EQ(startIn(w().单选框_全屏模式, {0, 0, 800, 600}), nullptr);
    stop();
}

TEST_F(AreaOutlineTest, GoneWhenALimitOrTheScreenEndsTheRecording)
{
    // A time limit.
    s().stopByTimeOn = 1;
    s().stopSeconds = 2;
    ASSERT_NE(startIn(w().单选框_区域模式, {10, 20, 110, 120}), nullptr);
    tick();
    // Past the limit of 2 seconds by the clock alone.
    fake.clock.monotonic += 2500;
    tickNow();
    EXPECT_FALSE(recording());
    EXPECT_EQ(app->areaOutline, nullptr);

    // The screen's pictures end.
    s().stopByTimeOn = 0;
    // With the limit off, only the end of the pictures can end this second recording.
    s().hasUnsavedRecording = 0;
    fake.screen.pushesFrames = true;
    ASSERT_NE(startIn(w().单选框_区域模式, {10, 20, 110, 120}), nullptr);
    fake.screen.endFrames(QStringLiteral("gone"));
    tick();
    EXPECT_FALSE(recording());
    EXPECT_EQ(app->areaOutline, nullptr);
}

TEST_F(AreaOutlineTest, TheRegionButtonSaysWhatItDoes)
{
    EXPECT_EQ(w().按钮1->toolTip(), QStringLiteral("拖动选择录制区域"));
}

// Our windows kept out of the frames on a screen at twice the scale: the
// places Qt gives in logical units become screen pixels, a shaped window's
// shape included. A program of its own, since Qt reads the factor once,
// before the application is made.
#include "unit/recording/recording_fixture.h"

#include "recording/own_window_mask.h"
#include "ui/area_outline.h"

#include <QScreen>
#include <QWidget>

namespace {

const bool kScaled = qputenv("QT_SCALE_FACTOR", "2");

const QRgb kBefore = qRgb(0x20, 0x60, 0xA0);
const QRgb kLive = qRgb(0xC0, 0x40, 0x10);

} // namespace

class ScaledOwnWindowMask : public RecordingFixture {
protected:
    const QRect area{100, 100, 300, 200}; // screen pixels

    void SetUp() override
    {
        ASSERT_TRUE(kScaled);
        ASSERT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.0);
        fake.screen.image = QImage(800, 600, QImage::Format_RGB32);
        fake.screen.image.fill(kBefore);
        fake.screen.pointerX = 790;
        fake.screen.pointerY = 590;
        s().captureRect = CaptureRect{area.left(), area.top(), area.right() + 1, area.bottom() + 1};
    }
    QImage lastFrame() const { return picture::view(takenFrames().back()); }
};

TEST_F(ScaledOwnWindowMask, WindowIsMaskedOnTheScreenPixelsItCovers)
{
    w().单选框_全屏模式->setChecked(true);
    start();
    tick();
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setGeometry(60, 60, 50, 40); // logical: pixels 120, 120, 100 x 80
    window.show();
    fake.screen.image.fill(kLive);
    nudgePointer();
    tick();
    EXPECT_EQ(app->ownWindowMask->masked(), QRegion(120, 120, 100, 80));
    const QImage frame = lastFrame();
    const QPoint at = -area.topLeft();
    EXPECT_EQ(frame.pixel(at + QPoint(120, 120)), kBefore);
    EXPECT_EQ(frame.pixel(at + QPoint(219, 199)), kBefore);
    EXPECT_EQ(frame.pixel(at + QPoint(220, 150)), kLive);
    EXPECT_EQ(frame.pixel(at + QPoint(150, 200)), kLive);
}

TEST_F(ScaledOwnWindowMask, OutlineRingLiesOutsideTheArea)
{
    w().单选框_区域模式->setChecked(true);
    start();
    ASSERT_NE(app->areaOutline, nullptr);
    tick();
    const QRegion masked = app->ownWindowMask->masked();
    EXPECT_FALSE(masked.intersects(area));
    EXPECT_TRUE(masked.contains(QPoint(area.left() - 1, area.top() + 10)));
    EXPECT_TRUE(masked.contains(QPoint(area.right() + 2, area.bottom())));
}

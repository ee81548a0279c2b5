// The outline of a region being recorded, on a real X server: it shows
// around the area from the start to the stop, no frame written holds any
// of it, and a click on it reaches the window below.
#include "app/wiring.h"
#include "core/app_context.h"
#include "core/recorder_state.h"
#include "platform/platform.h"
#include "recording/recording_control.h"
#include "support/desktop_support.h"
#include "support/gif_decode.h"
#include "support/solid_window.h"
#include "support/waits.h"
#include "ui/area_outline.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QColor kBackground(128, 128, 128);

// The window under the outline: grey, and counting the presses it gets.
class Receiver : public SolidWindow {
public:
    Receiver() : SolidWindow(kBackground) {}
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

bool near(QRgb a, const QColor& b, int tolerance = 40)
{
    return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance
           && std::abs(qBlue(a) - b.blue()) <= tolerance;
}

QString number(int n)
{
    return QString::number(n);
}

} // namespace

TEST(AreaOutlineOnX11, OutlineIsNeverRecordedAndLetsClicksThrough)
{
    int argc = 1;
    char name[] = "area_outline_x11";
    char* argv[] = {name, nullptr};
    QApplication qapp(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    const QRect area(300, 200, 240, 160);
    Receiver below;
    below.setGeometry(area.adjusted(-40, -40, 40, 40));
    below.show();

    auto native = makeNativePlatform();
    auto state = initRecorderState(makeGifEncoder());
    {
        MainWindow main;
        AppContext app(*state, native->services(), main);
        bindMainWindow(app);
        ScreenService& screen = *app.platform.screen;
        ASSERT_TRUE(testwait::pumpUntil([&] {
            const QImage now = picture::view(screen.snapshotScreen());
            return !now.isNull() && near(now.pixel(area.center()), kBackground);
        }));

        main.单选框_区域模式->setChecked(true);
        state->captureRect = CaptureRect{area.left(), area.top(), area.right() + 1, area.bottom() + 1};
        main.编辑框_帧间隔->setText(QStringLiteral("100"));
        startRecording(app);
        ASSERT_GT(main.时钟_录制->intervalMs(), 0);
        ASSERT_NE(app.areaOutline, nullptr);

        // The ring on the screen, on every side, just outside the area.
        const QPoint ringPixels[] = {{area.left() - 1, area.center().y()},
                                     {area.right() + 1, area.center().y()},
                                     {area.center().x(), area.top() - 1},
                                     {area.center().x(), area.bottom() + 1}};
        ASSERT_TRUE(testwait::pumpUntil([&] {
            const QImage now = picture::view(screen.snapshotScreen());
            for (const QPoint& p : ringPixels)
                if (now.isNull() || !near(now.pixel(p), AreaOutline::kColour))
                    return false;
            return true;
        }));

        // A click on the ring goes to the window below it.
        const QPoint click = ringPixels[0];
        ASSERT_TRUE(desktop::xdotool({QStringLiteral("mousemove"), number(click.x()), number(click.y()),
                                      QStringLiteral("click"), QStringLiteral("1")}));
        EXPECT_TRUE(testwait::pumpUntil([&] { return below.presses > 0; }));

        // Frames taken while the outline shows.
        ASSERT_TRUE(testwait::pumpUntil([&] { return state->frameCount >= 2; }));
        stopRecording(app);
        EXPECT_EQ(app.areaOutline, nullptr);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("outline.gif"));
        ASSERT_TRUE(state->gif->writeFile(path));
        QString error;
        const auto gif = testgif::decodeGifFile(path, &error);
        ASSERT_TRUE(gif) << error.toStdString();
        ASSERT_FALSE(gif->frames.empty());
        // The area's border rows and columns never hold the ring's colour
        // (the pointer's arrow may lie over them; it has other colours).
        for (size_t i = 0; i < gif->frames.size(); ++i) {
            const QImage& f = gif->frames[i].screen;
            ASSERT_EQ(f.size(), area.size());
            for (int x = 0; x < f.width(); ++x)
                for (const int y : {0, f.height() - 1})
                    ASSERT_FALSE(near(f.pixel(x, y), AreaOutline::kColour)) << i << " " << x << "," << y;
            for (int y = 0; y < f.height(); ++y)
                for (const int x : {0, f.width() - 1})
                    ASSERT_FALSE(near(f.pixel(x, y), AreaOutline::kColour)) << i << " " << x << "," << y;
        }
    }
}

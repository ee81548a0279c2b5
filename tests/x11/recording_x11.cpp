// A real recording on a real X server: the native screen service, the
// recording timer and the real encoder, over a window whose colour changes
// while the pointer moves; the written file, decoded with giflib, holds
// those frames with the arrow at the pointer.
#include "app/wiring.h"
#include "core/app_context.h"
#include "core/recorder_state.h"
#include "platform/platform.h"
#include "recording/own_window_mask.h"
#include "recording/recording_control.h"
#include "support/gif_decode.h"
#include "support/waits.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QCursor>
#include <functional>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

const QList<QColor> kColours = {QColor(220, 40, 40), QColor(40, 180, 60), QColor(40, 70, 220), QColor(230, 200, 30)};

// A plain window of one colour.
class ColourWindow : public QWidget {
public:
    ColourWindow()
    {
        setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        // It stands for another program's window: recorded as it is.
        setProperty(OwnWindowMask::kNotRecordedProperty, false);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    void setColour(const QColor& colour)
    {
        colour_ = colour;
        repaint();
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour_); }

private:
    QColor colour_ = kColours[0];
};

bool near(QRgb a, const QColor& b, int tolerance = 24)
{
    return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance
           && std::abs(qBlue(a) - b.blue()) <= tolerance;
}

int colourIndex(QRgb pixel)
{
    for (int i = 0; i < kColours.size(); ++i)
        if (near(pixel, kColours[i]))
            return i;
    return -1;
}

} // namespace

TEST(RecordingOnX11, RecordsTheChangingWindowWithTheArrowAtThePointer)
{
    int argc = 1;
    char name[] = "recording_x11";
    char* argv[] = {name, nullptr};
    QApplication qapp(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    const QRect area(700, 400, 320, 240);
    ColourWindow window;
    window.setGeometry(area);
    window.show();

    auto native = makeNativePlatform();
    auto state = initRecorderState(makeGifEncoder());
    {
        MainWindow main;
        AppContext app(*state, native->services(), main);
        bindMainWindow(app);
        ScreenService& screen = *app.platform.screen;

        // The window is where it was asked to be, painted.
        QImage before;
        ASSERT_TRUE(testwait::pumpUntil([&] {
            before = picture::view(screen.snapshotScreen());
            return !before.isNull() && near(before.pixel(area.center()), kColours[0]);
        })) << std::hex
            << before.pixel(area.center());

        // Two pointer places inside the area.
        const QPoint first = area.topLeft() + QPoint(60, 50);
        const QPoint second = area.topLeft() + QPoint(200, 120);
        QCursor::setPos(first);
        ASSERT_TRUE(testwait::pumpUntil([&] { return QPoint(screen.mouseX(), screen.mouseY()) == first; }));

        state->captureRect = CaptureRect{area.left(), area.top(), area.right() + 1, area.bottom() + 1};
        main.编辑框_帧间隔->setText(QStringLiteral("100"));
        startRecording(app);
        ASSERT_GT(main.时钟_录制->intervalMs(), 0);

        // The last frame the recording took shows this colour and the pointer
        // at this place.
        auto taken = [&](int colour, QPoint pointer) {
            return [&state, &area, colour, pointer] {
                const QImage last = picture::view(state->lastScreen);
                return !last.isNull() && near(last.pixel(area.center()), kColours[colour])
                       && QPoint(state->lastMouseX, state->lastMouseY) == pointer;
            };
        };
        // Each colour in turn once a frame has it; the pointer jumps once,
        // during the third colour.
        QPoint pointer = first;
        ASSERT_TRUE(testwait::pumpUntil(taken(0, pointer)));
        for (int i = 1; i < kColours.size(); ++i) {
            window.setColour(kColours[i]);
            ASSERT_TRUE(testwait::pumpUntil(taken(i, pointer))) << i;
            if (i == 2) {
                pointer = second;
                QCursor::setPos(pointer);
                ASSERT_TRUE(testwait::pumpUntil(taken(i, pointer)));
            }
        }
        // The recording's time by its own clock, from its start to the moment
        // the stop is asked for: what the start and the stop do around that
        // (the window hidden, shown again and drawn) takes long on a loaded
        // machine and is not recorded.
        const qint64 recordedMs = state->clock.recordedMs(app.platform.clock->monotonicMs());
        stopRecording(app);
        const int frames = state->frameCount;
        EXPECT_GE(frames, 5); // the first tick, three colours, one pointer move
        EXPECT_LE(frames, 9); // a repaint or a move may straddle a tick

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("recording.gif"));
        ASSERT_TRUE(state->gif->writeFile(path));
        QString error;
        const auto gif = testgif::decodeGifFile(path, &error);
        ASSERT_TRUE(gif) << error.toStdString();
        EXPECT_EQ(gif->width, area.width());
        EXPECT_EQ(gif->height, area.height());
        ASSERT_FALSE(gif->comments.empty());
        EXPECT_EQ(gif->comments[0], QByteArray("by varnokel"));
        EXPECT_TRUE(gif->hasLoopExtension);

        // The decoded frames (very short ones may be merged into the next by
        // the encoder) show the colours in their order, each frame one
        // colour away from the arrow, the arrow at the pointer of its time.
        ASSERT_GE(gif->frames.size(), 4u);
        ASSERT_LE(int(gif->frames.size()), frames);
        int lastColour = 0;
        std::vector<bool> seen(size_t(kColours.size()), false);
        int totalDelayCs = 0;
        for (size_t i = 0; i < gif->frames.size(); ++i) {
            SCOPED_TRACE(i);
            const QImage& shown = gif->frames[i].screen;
            totalDelayCs += gif->frames[i].delayCs;
            const int colour = colourIndex(shown.pixel(area.width() - 10, 10));
            ASSERT_GE(colour, 0) << std::hex << shown.pixel(area.width() - 10, 10);
            EXPECT_GE(colour, lastColour);
            lastColour = colour;
            seen[size_t(colour)] = true;
            EXPECT_EQ(colourIndex(shown.pixel(10, area.height() - 10)), colour);

            // The arrow: its tip 2 right of and 4 below the pointer, black,
            // with the white body below it, at one of the two places.
            int arrows = 0;
            for (const QPoint place : {first, second}) {
                const QPoint at = place - area.topLeft();
                if (near(shown.pixel(at + QPoint(2, 4)), Qt::black, 40)
                    && near(shown.pixel(at + QPoint(3, 10)), Qt::white, 40)
                    && colourIndex(shown.pixel(at + QPoint(1, 3))) == colour)
                    ++arrows;
            }
            EXPECT_EQ(arrows, 1);
        }
        EXPECT_EQ(seen, std::vector<bool>(size_t(kColours.size()), true));
        // Each frame plays as long as it was on the screen, the last one up
        // to the stop: the file lasts as the recording, within one interval.
        EXPECT_NEAR(totalDelayCs * 10, recordedMs, 110);

        // The last frame shows the arrow at the second place.
        const QImage& last = gif->frames.back().screen;
        EXPECT_TRUE(near(last.pixel(second - area.topLeft() + QPoint(2, 4)), Qt::black, 40));
    }
    releaseRecorderState(state);
}

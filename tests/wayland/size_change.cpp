// The output's resolution changed during a stream (swaymsg): a new format
// comes and the frames go on at the new size; a recording running then keeps
// its size, with the new, smaller screen at its top left, and the next
// full-screen choice has the new size.
#include "app/commands.h"
#include "platform/wayland/pipewire_stream.h"
#include "platform/wayland/portal_screencast.h"
#include "selection/area_selection.h"
#include "support/cast_support.h"
#include "support/program_on_wayland.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

using namespace wayland_test;

namespace {

const QSize kFirstSize(1920, 1080);
const QSize kNewSize(1280, 720);

// A small window: a change on the screen, so that the stream sends a frame.
class Square : public QWidget {
public:
    explicit Square(QColor colour) : colour_(colour)
    {
        setWindowFlags(Qt::FramelessWindowHint);
        setFixedSize(40, 40);
        show();
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour_); }

private:
    QColor colour_;
};

// Sets the output's resolution; `settled` also waits until Qt knows it.
bool setResolution(QSize size, bool settled = false)
{
    if (run(QStringLiteral("swaymsg"),
            {QStringLiteral("output"), QStringLiteral("HEADLESS-1"), QStringLiteral("resolution"),
             QStringLiteral("%1x%2").arg(size.width()).arg(size.height())})
        != 0)
        return false;
    return !settled || pumpUntil([&] {
        QScreen* screen = QGuiApplication::primaryScreen();
        return screen && screen->size() * screen->devicePixelRatio() == size;
    });
}

TEST(SizeChange, TheStreamGoesOnAtTheNewSize)
{
    testApplication();
    QGuiApplication::setDesktopFileName(QStringLiteral("tamrow-test"));
    PortalScreenCast cast;
    PipeWireStream stream;
    FrameCollector frames;
    const GrantResult result = requestCast(cast);
    ASSERT_TRUE(result.grant) << result.detail.toStdString();
    QString error;
    ASSERT_TRUE(stream.start(result.grant->remote.fileDescriptor(), result.grant->sources[0].nodeId, &frames, &error))
        << error.toStdString();
    {
        Square change(Qt::red);
        ASSERT_TRUE(frames.waitForFrameAfter(0)) << "no frame from the stream";
    }
    EXPECT_EQ(frames.latest().image.size(), kFirstSize);

    ASSERT_TRUE(setResolution(kNewSize));
    const quint64 before = frames.count();
    Square change(Qt::blue);
    EXPECT_TRUE(frames.waitForFrameAfter(before, [](const StreamFrame& f) { return f.image.size() == kNewSize; }))
        << "no frame at the new size";
    // And they go on.
    const quint64 atNewSize = frames.count();
    Square another(Qt::yellow);
    EXPECT_TRUE(frames.waitForFrameAfter(atNewSize)) << "the frames stopped after the size change";
    EXPECT_TRUE(frames.formats().contains(kNewSize));
    EXPECT_EQ(stream.size(), kNewSize);
    EXPECT_FALSE(frames.ended());
    cast.close();
    stream.stop();
    EXPECT_TRUE(setResolution(kFirstSize, true));
}

// The session has no pointer: the recording draws no arrow, and its pictures
// are the screen's pixel for pixel.
using SizeChangeWhileRecording = ProgramOnWayland;

TEST_F(SizeChangeWhileRecording, TheRecordingKeepsItsSizeWithTheNewScreenAtItsTopLeft)
{
    Square shown(Qt::green);
    onFullScreenClicked(*app);
    ASSERT_EQ(state->captureRect, (CaptureRect{0, 0, kFirstSize.width(), kFirstSize.height()}));
    runCommand(*app, Command::Start);
    ASSERT_TRUE(pumpUntil([&] { return state->frameCount > 0; })) << main->statusText().toStdString();

    ASSERT_TRUE(setResolution(kNewSize));
    Square change(Qt::blue);
    QImage recorded, screenshot;
    EXPECT_TRUE(pumpUntil([&] {
        screenshot = compositorScreenshot();
        recorded = picture::view(state->held.picture()).copy();
        return screenshot.size() == kNewSize && recorded.size() == kFirstSize
               && differingPixels(recorded.copy(QRect(QPoint(0, 0), kNewSize)), screenshot) == 0;
    })) << "the recording never showed the new screen: screenshot "
        << screenshot.width() << "x" << screenshot.height() << ", recorded " << recorded.width() << "x"
        << recorded.height() << ", " << differingPixels(recorded.copy(QRect(QPoint(0, 0), kNewSize)), screenshot)
        << " pixels differ, " << state->frameCount << " frames; " << main->statusText().toStdString();
    // Beyond it the recording shows what the stream's buffer holds there:
    // black once the stream has the new size (the recorder pads a smaller
    // picture with black); the wlroots portal may first send one picture of
    // the new screen in a buffer of the old size, and may then send no more
    // (its "out of buffers"), so this is not checked here.
    runCommand(*app, Command::Stop);
    EXPECT_EQ(spy->info.width, kFirstSize.width());
    EXPECT_EQ(spy->info.height, kFirstSize.height());
    ASSERT_FALSE(spy->frames.empty());
    EXPECT_EQ(differingPixels(picture::view(spy->frames.back().picture), recorded), 0);

    // The screen's size is the new one from now on.
    onFullScreenClicked(*app);
    EXPECT_EQ(state->captureRect, (CaptureRect{0, 0, kNewSize.width(), kNewSize.height()}));
    EXPECT_TRUE(setResolution(kFirstSize, true));
}

} // namespace

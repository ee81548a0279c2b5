// The screen cast through the real portal of the headless sway session:
// the frames equal the compositor's own screenshot pixel for pixel, a still
// screen sends none, a change sends frames whose damage covers it, the
// stream ends with its session, and a desktop without the portal gets a
// clear error. Before them, the pure parts: a buffer's pixels, and the
// stream's frames as the recorder's pictures (the newest one kept for the
// next recording, the end passed on).
#include "platform/wayland/pipewire_stream.h"
#include "platform/wayland/portal_screencast.h"
#include "platform/wayland/stream_frame.h"
#include "platform/wayland/wayland_feed.h"
#include "support/app_fixture.h"
#include "support/cast_support.h"
#include "support/noise_window.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

using namespace wayland_test;

namespace {

// ---- the pixels of a buffer ------------------------------------------------

TEST(StreamFrameCopy, EachByteOrderGivesOpaqueRgb)
{
    // One pixel red 0x11, green 0x22, blue 0x33 with a fourth byte 0x44.
    struct Case {
        StreamPixelFormat format;
        uchar bytes[4];
    };
    const Case cases[] = {
        {StreamPixelFormat::Bgrx, {0x33, 0x22, 0x11, 0x44}},
        {StreamPixelFormat::Bgra, {0x33, 0x22, 0x11, 0x44}},
        {StreamPixelFormat::Rgbx, {0x11, 0x22, 0x33, 0x44}},
        {StreamPixelFormat::Rgba, {0x11, 0x22, 0x33, 0x44}},
    };
    for (const Case& c : cases) {
        const QImage image = stream_frame::copyPixels(c.bytes, 4, QSize(1, 1), c.format, QRect(0, 0, 1, 1));
        ASSERT_EQ(image.format(), QImage::Format_RGB32);
        EXPECT_EQ(image.pixel(0, 0), 0xff112233u) << int(c.format);
    }
}

TEST(StreamFrameCopy, CropsAndRefusesWhatDoesNotFit)
{
    // 4x3 pixels, rows 20 bytes apart (padding), each pixel's blue its index.
    uchar buffer[20 * 3] = {};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            buffer[y * 20 + x * 4] = uchar(y * 4 + x);
    const QImage crop = stream_frame::copyPixels(buffer, 20, QSize(4, 3), StreamPixelFormat::Bgrx, QRect(1, 1, 2, 2));
    ASSERT_EQ(crop.size(), QSize(2, 2));
    EXPECT_EQ(qBlue(crop.pixel(0, 0)), 5);
    EXPECT_EQ(qBlue(crop.pixel(1, 1)), 10);
    // A crop reaching beyond the buffer is clipped to it.
    EXPECT_EQ(stream_frame::copyPixels(buffer, 20, QSize(4, 3), StreamPixelFormat::Bgrx, QRect(2, 2, 10, 10)).size(),
              QSize(2, 1));
    EXPECT_TRUE(stream_frame::copyPixels(buffer, 20, QSize(4, 3), StreamPixelFormat::Bgrx, QRect(5, 5, 2, 2)).isNull());
    EXPECT_TRUE(stream_frame::copyPixels(buffer, 12, QSize(4, 3), StreamPixelFormat::Bgrx, QRect(0, 0, 4, 3)).isNull());
    EXPECT_TRUE(
        stream_frame::copyPixels(nullptr, 20, QSize(4, 3), StreamPixelFormat::Bgrx, QRect(0, 0, 4, 3)).isNull());
}

TEST(StreamFrameCopy, DamageMovesIntoTheCrop)
{
    const QList<QRect> damage = stream_frame::damageInCrop(
        {QRect(0, 0, 10, 10), QRect(100, 100, 50, 50), QRect(500, 500, 5, 5)}, QRect(5, 5, 120, 120));
    EXPECT_EQ(damage, (QList<QRect>{QRect(0, 0, 5, 5), QRect(95, 95, 25, 25)}));
}

// ---- the stream's frames as the recorder's pictures -------------------------

StreamFrame streamFrame(QRgb colour, QList<QRect> damage, quint64 sequence)
{
    StreamFrame frame;
    frame.image = QImage(4, 3, QImage::Format_RGB32);
    frame.image.fill(colour);
    frame.damage = std::move(damage);
    frame.sequence = sequence;
    return frame;
}

TEST(WaylandFeed, ARecordingStartsFromTheScreenNowAndEndsWithTheStream)
{
    WaylandFeed feed;
    const QList<QRect> all{QRect(0, 0, 4, 3)};
    // Before anyone records, the newest picture is kept, not handed out.
    feed.streamFrame(streamFrame(qRgb(1, 2, 3), all, 1));
    auto first = std::make_shared<FrameMailbox>();
    feed.attach(first);
    FrameUpdate update = first->take();
    ASSERT_EQ(update.kind, FrameUpdate::Kind::NewPicture) << "a still screen gave the new recording nothing";
    EXPECT_EQ(picture::view(update.picture).pixel(0, 0), qRgb(1, 2, 3));
    // A pointer move alone (no damage) is no new picture.
    feed.streamFrame(streamFrame(qRgb(9, 9, 9), {}, 2));
    EXPECT_EQ(first->take().kind, FrameUpdate::Kind::Unchanged);
    feed.streamFrame(streamFrame(qRgb(4, 5, 6), {QRect(1, 1, 1, 1)}, 3));
    EXPECT_EQ(picture::view(first->take().picture).pixel(0, 0), qRgb(4, 5, 6));

    // A detached recording is left alone.
    feed.detach(first.get());
    feed.streamFrame(streamFrame(qRgb(7, 8, 9), all, 4));
    EXPECT_EQ(first->take().kind, FrameUpdate::Kind::Unchanged);

    // The end reaches the recording that is open and every later one until
    // a new stream begins.
    auto second = std::make_shared<FrameMailbox>();
    feed.attach(second);
    EXPECT_EQ(picture::view(second->take().picture).pixel(0, 0), qRgb(7, 8, 9));
    feed.streamEnded(QStringLiteral("broken pipe"));
    update = second->take();
    ASSERT_EQ(update.kind, FrameUpdate::Kind::Ended);
    EXPECT_TRUE(update.reason.contains(QStringLiteral("broken pipe"))) << update.reason.toStdString();
    auto third = std::make_shared<FrameMailbox>();
    feed.attach(third);
    EXPECT_EQ(third->take().kind, FrameUpdate::Kind::Ended);
    feed.restart();
    EXPECT_TRUE(feed.latest().isEmpty());
    auto fourth = std::make_shared<FrameMailbox>();
    feed.attach(fourth);
    EXPECT_TRUE(fourth->waiting());
}

TEST(WaylandFeed, AMonitorAwayFromTheOriginLiesAtItsPlaceInTheDesktop)
{
    WaylandFeed feed;
    feed.setOrigin(QPoint(10, 5));
    feed.streamFrame(streamFrame(qRgb(200, 100, 50), {QRect(0, 0, 4, 3)}, 1));
    const QImage desktop = picture::view(feed.latest());
    ASSERT_EQ(desktop.size(), QSize(14, 8));
    EXPECT_EQ(desktop.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(desktop.pixel(10, 5), qRgb(200, 100, 50));
    EXPECT_EQ(desktop.pixel(13, 7), qRgb(200, 100, 50));
}

// ---- the session's portal ---------------------------------------------------

// Where `part` lies in `frame` pixel for pixel; (-1,-1) when nowhere.
QPoint findIn(const QImage& frame, const QImage& part)
{
    const QRgb first = part.pixel(0, 0);
    for (int y = 0; y + part.height() <= frame.height(); ++y) {
        for (int x = 0; x + part.width() <= frame.width(); ++x) {
            if (frame.pixel(x, y) == first && frame.copy(x, y, part.width(), part.height()) == part)
                return {x, y};
        }
    }
    return {-1, -1};
}

QRect boundingRect(const QList<QList<QRect>>& damage)
{
    QRect all;
    for (const QList<QRect>& frame : damage)
        for (const QRect& rect : frame)
            all |= rect;
    return all;
}

qint64 area(const QList<QList<QRect>>& damage)
{
    qint64 total = 0;
    for (const QList<QRect>& frame : damage)
        for (const QRect& rect : frame)
            total += qint64(rect.width()) * rect.height();
    return total;
}

class ScreenCastTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testApplication();
        QGuiApplication::setDesktopFileName(QStringLiteral("tamrow-test"));
    }
    void TearDown() override { closeSession(); }

    // Closes the session and waits until the portal has taken its stream
    // down. Version 0.7 of the wlroots portal does that only once the screen
    // copy it waits for is done, that is once the screen changes: until then
    // the closed session's stream lives on, and a new session may be given
    // that half-closed stream. A window shown for a moment is the change.
    void closeSession()
    {
        const bool streaming = frames.count() > 0 && !frames.ended();
        cast.close();
        if (streaming) {
            NoiseWindow change(QSize(24, 24));
            EXPECT_TRUE(frames.waitForEnd()) << "the stream went on after its session";
        }
        stream.stop();
    }

    // The screen granted and streaming its first frame. The portal's
    // screen copy sends a session's first frame only once the screen has
    // changed since its previous session's last one: a window shown after
    // the grant makes sure there is a change.
    void startStream()
    {
        result = requestCast(cast);
        ASSERT_TRUE(result.grant) << result.detail.toStdString();
        ASSERT_EQ(result.grant->sources.size(), 1);
        EXPECT_EQ(result.grant->sources[0].size, QSize(1920, 1080));
        QString error;
        ASSERT_TRUE(
            stream.start(result.grant->remote.fileDescriptor(), result.grant->sources[0].nodeId, &frames, &error))
            << error.toStdString();
        NoiseWindow change(QSize(32, 32));
        ASSERT_TRUE(frames.waitForFrameAfter(0)) << "no frame from the stream";
    }

    // Waits until the screen is still, then compares the newest frame with
    // the compositor's screenshot.
    void expectFrameEqualsScreenshot()
    {
        ASSERT_TRUE(frames.waitForQuiet(1000)) << "the frames did not stop";
        const QImage screenshot = compositorScreenshot();
        ASSERT_FALSE(screenshot.isNull()) << "grim gave no screenshot";
        const StreamFrame frame = frames.latest();
        EXPECT_EQ(frame.image.size(), screenshot.size());
        EXPECT_EQ(differingPixels(frame.image, screenshot), 0);
    }

    PortalScreenCast cast;
    PipeWireStream stream;
    FrameCollector frames;
    GrantResult result;
};

TEST_F(ScreenCastTest, FramesEqualTheScreenshotComeOnlyOnChangeAndCarryItsDamage)
{
    NoiseWindow window(QSize(300, 200));
    ASSERT_NO_FATAL_FAILURE(startStream());
    const StreamFrame first = frames.latest();
    EXPECT_EQ(first.damage, QList<QRect>{QRect(0, 0, 1920, 1080)}) << "a first frame is new everywhere";
    EXPECT_EQ(first.crop, QRect(0, 0, 1920, 1080));

    // The window shown, the screen still: the newest frame is the screen.
    ASSERT_TRUE(frames.waitForFrameAfter(0, [&](const StreamFrame& f) {
        return findIn(f.image, window.image()) != QPoint(-1, -1);
    })) << "the window never appeared in the stream";
    ASSERT_NO_FATAL_FAILURE(expectFrameEqualsScreenshot());
    const QPoint at = findIn(frames.latest().image, window.image());

    // Nothing changes: nothing comes, while the compositor makes a picture of
    // its own (a round trip through it, in which a frame would have come).
    const quint64 still = frames.count();
    ASSERT_FALSE(compositorScreenshot().isNull());
    EXPECT_EQ(frames.count(), still) << "frames of a still screen";

    // A small change: frames come, their damage covers it and little else.
    const QRect square(100, 50, 40, 30);
    window.fill(square, QColor(0xff, 0x00, 0x80));
    const QRect onScreen = square.translated(at);
    ASSERT_TRUE(frames.waitForFrameAfter(still, [&](const StreamFrame& f) {
        return f.image.pixel(onScreen.center()) == 0xffff0080u;
    })) << "the change never reached the stream";
    ASSERT_NO_FATAL_FAILURE(expectFrameEqualsScreenshot());
    const QList<QList<QRect>> damage = frames.damageAfter(still);
    ASSERT_FALSE(damage.isEmpty());
    EXPECT_TRUE(boundingRect(damage).contains(onScreen));
    EXPECT_LT(area(damage), 1920 * 1080 / 10) << "the damage is the whole screen, not the change";

    // A second start while granted fails, and the first grant goes on.
    const GrantResult second = requestCast(cast);
    ASSERT_TRUE(second.error);
    EXPECT_EQ(*second.error, ScreenCastError::Failed);
    const quint64 seen = frames.count();
    window.fill(square, QColor(0x00, 0xff, 0x80));
    EXPECT_TRUE(frames.waitForFrameAfter(seen));
    EXPECT_FALSE(frames.ended());
}

TEST_F(ScreenCastTest, ClosingTheSessionEndsTheStreamAndItsTokenGrantsAgain)
{
    ASSERT_NO_FATAL_FAILURE(startStream());
    const QString token = result.grant->restoreToken;
    closeSession();
    ASSERT_TRUE(frames.ended());
    EXPECT_FALSE(frames.ended()->isEmpty());
    if (token.isEmpty())
        GTEST_SKIP() << "this portal gives no restore token";
    ScreenCastRequest again;
    again.restoreToken = token;
    const GrantResult second = requestCast(cast, again);
    ASSERT_TRUE(second.grant) << second.detail.toStdString();
    EXPECT_FALSE(second.grant->restoreToken.isEmpty());
}

// ---- no portal -----------------------------------------------------------

TEST(PortalMissing, SaysSoWhetherNoPortalOrOneWithoutScreenCasting)
{
    testApplication();
    PrivateBus bus;
    QDBusConnection client = bus.connect(QStringLiteral("tamrow-private"));
    ASSERT_TRUE(client.isConnected());
    QObject emptyPortal;
    for (const bool portalRuns : {false, true}) {
        QDBusConnection owner = bus.connect(QStringLiteral("tamrow-private-owner"));
        if (portalRuns) {
            // A portal that has other portals but not ScreenCast.
            ASSERT_TRUE(owner.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &emptyPortal));
            ASSERT_TRUE(owner.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
        }
        PortalScreenCast cast(client);
        const GrantResult result = requestCast(cast);
        ASSERT_TRUE(result.error) << "granted without a portal";
        EXPECT_EQ(*result.error, ScreenCastError::PortalMissing) << result.detail.toStdString();
        EXPECT_FALSE(cast.busy());
    }
    // No bus at all.
    PortalScreenCast noBus(QDBusConnection(QStringLiteral("tamrow-not-connected")));
    const GrantResult result = requestCast(noBus);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(*result.error, ScreenCastError::PortalMissing);
}

} // namespace

// The real program on the headless Wayland session, driven by its command
// line: it picks the portal's screen by itself, `--start full` records the
// screen through the portal, a window that changes for a few seconds shows
// in the later frames, and `--save` writes a GIF (decoded with giflib)
// whose first picture is the compositor's screenshot and whose delays add
// up to the time recorded. Without a portal the start is refused with the
// reason and nothing is recorded.
#include "support/app_fixture.h"
#include "support/cast_support.h"
#include "support/gif_decode.h"
#include "support/tamrow_program.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace wayland_test;

namespace {

const QString kChangeAppId = QStringLiteral("tamrow-test-change");

// A small window of ours that changes its colour on every call.
class ChangingWindow : public QWidget {
public:
    ChangingWindow()
    {
        setWindowFlags(Qt::FramelessWindowHint);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFixedSize(160, 120);
        show();
    }
    void change()
    {
        ++step_;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromHsv((step_ * 37) % 360, 255, 255));
        painter.fillRect(QRect(step_ % 140, 20, 20, 80), Qt::white);
    }

private:
    int step_ = 0;
};

// Where the compositor shows the window of `appId`; null when it does not.
QRect windowRect(const QString& appId)
{
    QString tree;
    if (run(QStringLiteral("swaymsg"), {QStringLiteral("-t"), QStringLiteral("get_tree")}, &tree) != 0)
        return {};
    QRect found;
    std::function<void(const QJsonObject&)> walk = [&](const QJsonObject& node) {
        if (node.value(QStringLiteral("app_id")).toString() == appId
            && node.value(QStringLiteral("visible")).toBool()) {
            const QJsonObject r = node.value(QStringLiteral("rect")).toObject();
            found = QRect(r.value(QStringLiteral("x")).toInt(), r.value(QStringLiteral("y")).toInt(),
                          r.value(QStringLiteral("width")).toInt(), r.value(QStringLiteral("height")).toInt());
        }
        for (const char* key : {"nodes", "floating_nodes"})
            for (const QJsonValue& child : node.value(QLatin1String(key)).toArray())
                walk(child.toObject());
    };
    walk(QJsonDocument::fromJson(tree.toUtf8()).object());
    return found;
}

// Pixels of `a` and `b` (of one size) outside `skip` whose colours differ by
// more than the palette's rounding; -1 when the sizes differ.
qint64 differingOutside(const QImage& a, const QImage& b, const QRect& skip)
{
    if (a.size() != b.size())
        return -1;
    constexpr int kTolerance = 8;
    qint64 count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (skip.contains(x, y))
                continue;
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > kTolerance || std::abs(qGreen(p) - qGreen(q)) > kTolerance
                || std::abs(qBlue(p) - qBlue(q)) > kTolerance)
                ++count;
        }
    return count;
}

class CommandLineRecording : public ::testing::Test {
protected:
    void SetUp() override
    {
        testApplication();
        QGuiApplication::setDesktopFileName(kChangeAppId);
    }
};

TEST_F(CommandLineRecording, FullScreenThroughThePortalGivesTheScreenshotThenTheChange)
{
    Program program(QProcessEnvironment::systemEnvironment());
    ASSERT_TRUE(program.start()) << program.output().toStdString();

    const Outcome started = program.command({QStringLiteral("--start"), QStringLiteral("full")});
    ASSERT_EQ(started.code, 0) << started.err.toStdString() << program.output().toStdString();
    QElapsedTimer recorded;
    recorded.start();
    // The recording runs with its first picture taken; the main window is
    // hidden (the tray is there to stop it): the screen is the one recorded.
    const QImage before = compositorScreenshot();
    ASSERT_FALSE(before.isNull());

    ChangingWindow window;
    QRect changed;
    ASSERT_TRUE(pumpUntil([&] { return !(changed = windowRect(kChangeAppId)).isEmpty(); }))
        << "the compositor never showed the changing window";
    // The window changes every 100 ms for 3 s of recording.
    QTimer changer;
    QObject::connect(&changer, &QTimer::timeout, [&] { window.change(); });
    changer.start(100);
    window.change();
    pumpUntil([&] { return recorded.elapsed() >= 3000; }, 3000 + kDeadlineMs);
    changer.stop();
    const Outcome stopped = program.command({QStringLiteral("--stop")});
    const qint64 recordedMs = recorded.elapsed();
    ASSERT_EQ(stopped.code, 0) << stopped.err.toStdString();

    const QString gif = program.file(QStringLiteral("F.gif"));
    const Outcome saved = program.command({QStringLiteral("--save"), gif});
    ASSERT_EQ(saved.code, 0) << saved.err.toStdString();
    QString error;
    const std::optional<testgif::DecodedGif> decoded = testgif::decodeGifFile(gif, &error);
    ASSERT_TRUE(decoded) << error.toStdString();
    ASSERT_EQ(QSize(decoded->width, decoded->height), before.size());
    ASSERT_GE(decoded->frames.size(), 3u) << "the change did not add frames";

    // The first picture is the screen as the compositor showed it.
    EXPECT_EQ(differingOutside(decoded->frames.front().screen, before, QRect()), 0);
    // Later pictures show the change, and only there.
    const QImage last = decoded->frames.back().screen;
    EXPECT_GT(differingOutside(last, before, QRect()), 0) << "the last picture shows no change";
    EXPECT_EQ(differingOutside(last, before, changed), 0) << "a change outside the window";
    int changes = 0;
    for (size_t i = 1; i < decoded->frames.size(); ++i)
        changes += differingOutside(decoded->frames[i].screen, decoded->frames[i - 1].screen, QRect()) > 0;
    EXPECT_GE(changes, 3) << "the window's changes are not in the frames";

    // The delays are the time recorded, within what ticks and a loaded
    // machine make of it.
    qint64 delayCs = 0;
    for (const testgif::DecodedFrame& frame : decoded->frames)
        delayCs += frame.delayCs;
    EXPECT_GT(delayCs * 10, recordedMs / 2) << recordedMs << " ms recorded";
    EXPECT_LT(delayCs * 10, recordedMs + 2000) << recordedMs << " ms recorded";

    // The desktop's grant is kept for the next start, private to the user.
    QFile token(program.setting(QStringLiteral("portal-token")));
    ASSERT_TRUE(token.open(QIODevice::ReadOnly)) << "no restore token kept";
    EXPECT_FALSE(token.readAll().trimmed().isEmpty());
    EXPECT_EQ(token.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());

    // A region of the still screen, through the grant the first recording
    // got: the screen there, and no frame while nothing changes (the main
    // window leaving at the start may be one).
    window.hide();
    ASSERT_TRUE(pumpUntil([] { return windowRect(kChangeAppId).isEmpty(); }));
    const QRect region(100, 100, 400, 300);
    const Outcome regionStarted = program.command({QStringLiteral("--start"), QStringLiteral("100,100,400,300")});
    ASSERT_EQ(regionStarted.code, 0) << regionStarted.err.toStdString();
    QElapsedTimer stillFor;
    stillFor.start();
    const QImage still = compositorScreenshot();
    ASSERT_FALSE(still.isNull());
    // The recording lasts a second and a half of a still screen.
    pumpUntil([&] { return stillFor.elapsed() >= 1500; }, 1500 + kDeadlineMs);
    ASSERT_EQ(program.command({QStringLiteral("--stop")}).code, 0);
    const QString regionGif = program.file(QStringLiteral("R.gif"));
    ASSERT_EQ(program.command({QStringLiteral("--save"), regionGif}).code, 0);
    const std::optional<testgif::DecodedGif> regionDecoded = testgif::decodeGifFile(regionGif, &error);
    ASSERT_TRUE(regionDecoded) << error.toStdString();
    ASSERT_EQ(QSize(regionDecoded->width, regionDecoded->height), region.size());
    ASSERT_FALSE(regionDecoded->frames.empty());
    EXPECT_LE(regionDecoded->frames.size(), 2u) << "frames of a still screen";
    EXPECT_EQ(differingOutside(regionDecoded->frames.back().screen, still.copy(region), QRect()), 0);

    expectCleanOutput(program.finish());
}

TEST_F(CommandLineRecording, WithoutThePortalTheStartIsRefusedAndNothingRecorded)
{
    const PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    Program program(environment);
    ASSERT_TRUE(program.start()) << program.output().toStdString();

    const Outcome started = program.command({QStringLiteral("--start"), QStringLiteral("full")});
    EXPECT_NE(started.code, 0);
    EXPECT_TRUE(started.err.contains(QStringLiteral("桌面没有提供屏幕录制门户"))) << started.err.toStdString();
    const Outcome stopped = program.command({QStringLiteral("--stop")});
    EXPECT_TRUE(stopped.err.contains(QStringLiteral("没有正在进行的录制"))) << stopped.err.toStdString();

    // Nothing to save: no file, or one without a single picture.
    const QString gif = program.file(QStringLiteral("none.gif"));
    const Outcome saved = program.command({QStringLiteral("--save"), gif});
    if (QFile::exists(gif)) {
        const std::optional<testgif::DecodedGif> decoded = testgif::decodeGifFile(gif);
        ASSERT_TRUE(decoded);
        EXPECT_TRUE(decoded->frames.empty()) << "pictures recorded without a portal";
    }
    EXPECT_FALSE(QFile::exists(program.setting(QStringLiteral("portal-token"))));
    expectCleanOutput(program.finish());
}

} // namespace

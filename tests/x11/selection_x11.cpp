// Choosing the capture area on a real X server, with the real platform and
// the pointer driven from outside by xdotool: the region dragged on the
// overlay, the window pick over another program's framed window, and
// thumbnails that show the screen's own pixels.
#include "app/startup.h"
#include "app/wiring.h"
#include "core/app_context.h"
#include "selection/area_selection.h"
#include "support/app_fixture.h"
#include "support/desktop_support.h"
#include "support/waits.h"
#include "support/solid_window.h"
#include "support/spy_encoder.h"
#include "ui/main_window.h"
#include "ui/selection_overlay.h"

#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QWindow>
#include <gtest/gtest.h>
#include <functional>

inline void PrintTo(const CaptureRect& r, std::ostream* os)
{
    *os << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

namespace {

// Runs a tool to its end; the event loop does not run meanwhile, so the
// X events it causes wait in the queue, in order.
QString runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(testwait::kDeadlineMs);
    return QString::fromUtf8(process.readAllStandardOutput());
}

void xdotool(const QStringList& arguments)
{
    runTool(QStringLiteral("xdotool"), arguments);
}

QStringList numbers(std::initializer_list<int> values)
{
    QStringList list;
    for (int v : values)
        list << QString::number(v);
    return list;
}

// Runs the event loop until `timer` has fired `count` more times: the
// handler it drives has then looked at what the test did before.
bool waitForTicks(IntervalTimer* timer, int count)
{
    int ticks = 0;
    const QMetaObject::Connection counting = QObject::connect(timer, &IntervalTimer::tick, [&ticks] { ++ticks; });
    const bool done = testwait::pumpUntil([&ticks, count] { return ticks >= count; });
    QObject::disconnect(counting);
    return done;
}

// Shows a window of one colour at `place` and waits until the screen shows it.
void showSolid(QWidget& window, QColor colour, const QRect& place)
{
    window.setGeometry(place);
    window.show();
    QImage solid(place.size(), QImage::Format_RGB32);
    solid.fill(colour);
    ASSERT_TRUE(testwait::pumpUntil([&] { return desktop::screenShows(solid, place.topLeft()); }));
}

bool exposed(QWidget* widget)
{
    return widget && widget->windowHandle() && widget->windowHandle()->isExposed();
}

// Another program's framed window; ended by its id when the test ends.
class OtherProgramWindow {
public:
    OtherProgramWindow(const QString& title, const QRect& geometry)
    {
        const QString placement = QStringLiteral("%1x%2+%3+%4")
                                      .arg(geometry.width())
                                      .arg(geometry.height())
                                      .arg(geometry.x())
                                      .arg(geometry.y());
        process_.start(QStringLiteral("xmessage"),
                       {QStringLiteral("-title"), title, QStringLiteral("-geometry"), placement, title});
        process_.waitForStarted(testwait::kDeadlineMs);
        client_ = runTool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--sync"),
                                                      QStringLiteral("--name"), QStringLiteral("^%1$").arg(title)})
                      .section(QLatin1Char('\n'), 0, 0)
                      .trimmed();
    }
    ~OtherProgramWindow()
    {
        process_.kill();
        process_.waitForFinished(testwait::kDeadlineMs);
    }
    QString client() const { return client_; }

    // The outer rectangle (frame included): the client's place on the root
    // grown by the frame extents the window manager announces.
    CaptureRect outerRect() const
    {
        const QString info = runTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), client_});
        const auto field = [&info](const char* name) {
            const QRegularExpression re(QStringLiteral("%1:\\s+(-?\\d+)").arg(QLatin1String(name)));
            return re.match(info).captured(1).toInt();
        };
        const QString extents =
            runTool(QStringLiteral("xprop"), {QStringLiteral("-id"), client_, QStringLiteral("_NET_FRAME_EXTENTS")});
        const QStringList e = extents.section(QLatin1Char('='), 1).split(QLatin1Char(','));
        const int left = e.value(0).trimmed().toInt(), right = e.value(1).trimmed().toInt();
        const int top = e.value(2).trimmed().toInt(), bottom = e.value(3).trimmed().toInt();
        const int x = field("Absolute upper-left X"), y = field("Absolute upper-left Y");
        return CaptureRect{x - left, y - top, x + field("Width") + right, y + field("Height") + bottom};
    }

private:
    QProcess process_;
    QString client_;
};

class SelectionOnX11 : public ::testing::Test {
protected:
    SelectionOnX11()
    {
        testApplication();
        native = makeNativePlatform();
        state = initRecorderState(std::make_unique<SpyEncoder>());
        main = std::make_unique<MainWindow>();
        app = std::make_unique<AppContext>(*state, native->services(), *main);
        app->endProgram = [] {};
        bindMainWindow(*app);
        onMainWindowCreated(*app);
        main->show();
        testwait::pumpUntil([this] { return exposed(main.get()); });
        desktop::settleWindowManager();
    }
    ~SelectionOnX11() override
    {
        app.reset();
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        releaseRecorderState(state);
    }

    // Presses at `from`, drags through the middle to `to` and releases there.
    static void drag(QPoint from, QPoint to)
    {
        const QPoint middle = (from + to) / 2;
        xdotool(QStringList{QStringLiteral("mousemove")}
                << numbers({from.x(), from.y()}) << QStringLiteral("mousedown") << QStringLiteral("1")
                << QStringLiteral("mousemove") << numbers({middle.x(), middle.y()}) << QStringLiteral("mousemove")
                << numbers({to.x(), to.y()}) << QStringLiteral("mouseup") << QStringLiteral("1"));
    }

    // Opens the region overlay from the main window and drags on it.
    void selectRegion(QPoint from, QPoint to)
    {
        main->单选框_区域模式->setChecked(true);
        main->按钮1->click();
        ASSERT_TRUE(testwait::pumpUntil([this] { return exposed(app->overlay); })) << "the overlay never appeared";
        ASSERT_TRUE(desktop::settleWindowManager());
        drag(from, to);
        ASSERT_TRUE(testwait::pumpUntil([this] { return app->overlay == nullptr; }))
            << "the release did not end the drag";
    }

    static void expectEveryPixel(const Picture& picture, QRgb colour, QSize size)
    {
        const QImage image = picture::view(picture);
        ASSERT_EQ(image.size(), size);
        int wrong = 0;
        QRgb first = colour;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) != (colour & 0xFFFFFF) && wrong++ == 0)
                    first = image.pixel(x, y);
        EXPECT_EQ(wrong, 0) << "first wrong pixel #" << std::hex << first;
    }

    std::unique_ptr<NativePlatform> native;
    std::unique_ptr<RecorderState> state;
    std::unique_ptr<MainWindow> main;
    std::unique_ptr<AppContext> app;
};

TEST_F(SelectionOnX11, RegionDraggedWithThePointerGivesExactlyThePressAndReleasePoints)
{
    const struct {
        QPoint from, to;
        CaptureRect expected;
    } drags[] = {
        {{500, 300}, {820, 540}, {500, 300, 820, 540}},
        {{820, 540}, {500, 300}, {500, 300, 820, 540}},
        {{600, 700}, {900, 450}, {600, 450, 900, 700}},
    };
    for (const auto& d : drags) {
        SCOPED_TRACE(testing::Message() << d.from.x() << "," << d.from.y() << " to " << d.to.x() << "," << d.to.y());
        selectRegion(d.from, d.to);
        EXPECT_EQ(state->captureRect, d.expected);
        EXPECT_EQ(state->dragging, 1);
        ASSERT_TRUE(testwait::pumpUntil([this] { return main->statusText() == QStringLiteral("区域模式被选择!"); }))
            << main->statusText().toStdString();
        EXPECT_TRUE(main->按钮_开始->isEnabled());
        main->setStatusText(QStringLiteral("就绪!"));
    }
}

TEST_F(SelectionOnX11, RegionThumbnailShowsTheScreenWithoutTheOverlay)
{
    // From the screen's corner, where the overlay's own edge lies.
    SolidWindow target(QColor(0, 128, 255));
    showSolid(target, QColor(0, 128, 255), QRect(0, 0, 400, 300));

    selectRegion({0, 0}, {200, 150});
    ASSERT_EQ(state->captureRect, (CaptureRect{0, 0, 200, 150}));
    expectEveryPixel(state->thumbnailPicture, qRgb(0, 128, 255), QSize(200, 150));
    EXPECT_EQ(main->图片框_预览窗口->pictureBytes(), state->thumbnailPicture);
}

TEST_F(SelectionOnX11, FullScreenThumbnailShowsTheScreenWithoutTheOverlay)
{
    SolidWindow target(QColor(200, 40, 0));
    showSolid(target, QColor(200, 40, 0), QRect(1000, 500, 300, 200));

    main->单选框_全屏模式->click();
    EXPECT_EQ(app->overlay, nullptr);
    EXPECT_EQ(state->captureRect, (CaptureRect{0, 0, 1920, 1080}));
    EXPECT_EQ(main->statusText(), QStringLiteral("全屏模式被选择!"));
    const QImage shot = picture::view(state->thumbnailPicture);
    ASSERT_EQ(shot.size(), QSize(1920, 1080));
    expectEveryPixel(picture::encode(shot.copy(1000, 500, 300, 200)), qRgb(200, 40, 0), QSize(300, 200));
}

TEST_F(SelectionOnX11, WindowPickOverAnotherProgramsFramedWindowGivesItsOuterRectangle)
{
    OtherProgramWindow other(QStringLiteral("tamrow-pick-target"), QRect(900, 400, 360, 220));
    ASSERT_FALSE(other.client().isEmpty()) << "xmessage did not appear";
    // Framed and placed by the window manager once its outer rectangle is
    // wider than the client and holds still.
    CaptureRect outer;
    ASSERT_TRUE(testwait::pumpUntil([&] {
        const CaptureRect now = other.outerRect();
        const bool settled = now.width() > 360 && now == outer;
        outer = now;
        return settled;
    }));

    const QPoint picker = main->图片框_选择位置->mapToGlobal(main->图片框_选择位置->rect().center());
    xdotool(QStringList{QStringLiteral("mousemove")} << numbers({picker.x(), picker.y()}) << QStringLiteral("mousedown")
                                                     << QStringLiteral("1"));
    ASSERT_TRUE(testwait::pumpUntil([this] { return main->时钟_窗口模式->intervalMs() == 100; }));
    EXPECT_TRUE(main->图片框_选择位置->pictureBytes().isEmpty());
    // Over the other window's body, then its title bar.
    const QPoint body((outer.left + outer.right) / 2, (outer.top + outer.bottom) / 2);
    ASSERT_TRUE(desktop::movePointer(body));
    EXPECT_TRUE(testwait::pumpUntil([&] { return state->captureRect == outer; }));
    ASSERT_TRUE(desktop::movePointer(QPoint(body.x(), outer.top + 3)));
    ASSERT_TRUE(waitForTicks(main->时钟_窗口模式, 3));
    EXPECT_EQ(state->captureRect, outer);
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    ASSERT_TRUE(testwait::pumpUntil([this] { return main->statusText() == QStringLiteral("窗口模式被选择!"); }));

    EXPECT_EQ(state->captureRect, outer);
    EXPECT_EQ(app->overlay, nullptr);
    EXPECT_EQ(main->时钟_窗口模式->intervalMs(), 0);
    EXPECT_EQ(main->图片框_选择位置->pointerNumber(), 14);
    // The thumbnail is the other window as it is on the screen, with nothing
    // of the overlay that lay over it.
    const QImage thumbnail = picture::view(state->thumbnailPicture);
    EXPECT_EQ(thumbnail.size(), QSize(outer.width(), outer.height()));
    EXPECT_TRUE(thumbnail == picture::view(app->platform.screen->snapshotRect(outer, 2)));
}

TEST_F(SelectionOnX11, AQuickClickOnThePickerStillEndsThePick)
{
    // Press and release reach the program together; the release must not be
    // handled inside the start of the pick.
    const QPoint picker = main->图片框_选择位置->mapToGlobal(main->图片框_选择位置->rect().center());
    xdotool(QStringList{QStringLiteral("mousemove")} << numbers({picker.x(), picker.y()}) << QStringLiteral("click")
                                                     << QStringLiteral("1"));
    ASSERT_TRUE(testwait::pumpUntil([this] { return main->statusText() == QStringLiteral("窗口模式被选择!"); }))
        << main->statusText().toStdString();
    // A few turns of the mode watcher later it still holds.
    ASSERT_TRUE(waitForTicks(main->时钟_等待, 3));
    EXPECT_EQ(main->statusText(), QStringLiteral("窗口模式被选择!"));
    EXPECT_EQ(main->时钟_窗口模式->intervalMs(), 0);
    EXPECT_EQ(app->overlay, nullptr);
    EXPECT_FALSE(main->图片框_选择位置->pictureBytes().isEmpty());
}

} // namespace

// On a desktop of several monitors (scripts/multimonitor.sh; the layout named
// by TAMROW_MONITOR_LAYOUT, Qt's scaling set by the caller): every way of
// choosing an area gives the root rectangle that was pointed at, and the
// recorded GIF shows exactly those root pixels, as a root snapshot taken
// during the recording shows them, with the arrow at the pointer.
#include "app/startup.h"
#include "app/wiring.h"
#include "core/app_context.h"
#include "platform/platform.h"
#include "platform/qt/screen_mapping.h"
#include "recording/own_window_mask.h"
#include "recording/recording_control.h"
#include "selection/area_selection.h"
#include "support/app_fixture.h"
#include "support/desktop_support.h"
#include "support/waits.h"
#include "support/gif_decode.h"
#include "ui/main_window.h"
#include "ui/area_outline.h"
#include "ui/pick_outline.h"
#include "ui/selection_overlay.h"

#include <QPainter>
#include <QProcess>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <map>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testwait::pumpUntil;

namespace {

// The monitors the desktop is expected to have, in root pixels. The primary is also monitors[0],
// and the tests rely on that order.
struct Layout {
    QRect primary;
    std::vector<QRect> monitors; // the primary first
};

Layout layoutUnderTest()
{
    // "offset" puts the primary to the right of the second monitor, so its corner is not the
    // root's origin. An unset or unknown name gives the primary at the origin with the second
    // monitor to its right.
    const QByteArray name = qgetenv("TAMROW_MONITOR_LAYOUT");
    if (name == "offset")
        return {QRect(1280, 0, 1920, 1080), {QRect(1280, 0, 1920, 1080), QRect(0, 0, 1280, 1024)}};
    if (name == "single")
        return {QRect(0, 0, 2560, 1440), {QRect(0, 0, 2560, 1440)}};
    return {QRect(0, 0, 1920, 1080), {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)}};
}

CaptureRect toCapture(const QRect& r)
{
    // The right and bottom edges are exclusive, so they come from x + width; QRect::right() would
    // be one less. QRect(1280, 0, 1920, 1080) becomes {1280, 0, 3200, 1080}.
    return CaptureRect{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

// A pixel that a drag can hit exactly at ratios 1, 1.5 and 2.
int snap(int v)
{
    // Integer division drops the remainder: 1580 / 6 is 263, giving 1578. A multiple of 6 stays
    // whole when divided by each ratio: 6 is 4 units at 1.5 and 3 units at 2.
    return v / 6 * 6;
}
QPoint snap(QPoint p)
{
    return QPoint(snap(p.x()), snap(p.y()));
}

const QColor kCells[] = {QColor(220, 40, 40),  QColor(40, 180, 60),  QColor(40, 70, 220),  QColor(230, 200, 30),
                         QColor(200, 60, 200), QColor(30, 200, 200), QColor(240, 140, 20), QColor(120, 120, 120)};

// Fills one monitor with small cells of unlike colours, so that any shift or
// scale of the recorded area shows.
class PatternWindow : public QWidget {
public:
    explicit PatternWindow(const QRect& monitor)
    {
        setWindowFlags(Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
        // It stands for another program's window: recorded as it is.
        setProperty(OwnWindowMask::kNotRecordedProperty, false);
        setAttribute(Qt::WA_OpaquePaintEvent);
        screenmap::placeOnPixels(this, monitor);
        show();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Along cell row r the colour index moves by 1 + r (mod 8) from one cell to the next, so
        // neighbouring rows run differently: row 0 starts 0, 1, 2 and row 1 starts 7, 1, 3.
        constexpr int kCell = 7;
        for (int y = 0; y < height(); y += kCell)
            for (int x = 0; x < width(); x += kCell)
                painter.fillRect(x, y, kCell, kCell, kCells[unsigned(x * 31 + y * 17 + (x / kCell) * (y / kCell)) % 8]);
    }
};

// Compares channel by channel and ignores alpha. The default tolerance leaves room for the limited
// palette of a GIF; callers that compare root pixels directly pass a smaller one.
bool near(QRgb a, QRgb b, int tolerance = 28)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
           && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

QImage rootSnapshot()
{
    QProcess import;
    import.start(QStringLiteral("import"),
                 {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("png:-")});
    import.waitForFinished(testwait::kDeadlineMs);
    return QImage::fromData(import.readAllStandardOutput(), "PNG").convertToFormat(QImage::Format_RGB32);
}

// One recording and the root as it stood during that recording, kept together because the frame is
// judged against the root.
struct Recorded {
    std::optional<testgif::DecodedGif> gif;
    QImage root;
};

class MonitorTable : public ::testing::Test {
protected:
    MonitorTable() : layout(layoutUnderTest())
    {
        // No widget may exist before the QApplication, so this comes before the pattern windows
        // and the main window.
        testApplication();
        for (const QRect& monitor : layout.monitors)
            patterns.push_back(std::make_unique<PatternWindow>(monitor));
        native = makeNativePlatform();
        state = initRecorderState(makeGifEncoder());
        main = std::make_unique<MainWindow>();
        app = std::make_unique<AppContext>(*state, native->services(), *main);
        // Ending the program does nothing here, so the test process goes on.
        app->endProgram = [] {};
        bindMainWindow(*app);
        onMainWindowCreated(*app);
        // Set after the created handler has run, so nothing that start-up puts into the box can
        // replace it.
        main->编辑框_帧间隔->setText(QStringLiteral("100"));
        desktop::settleWindowManager();
    }
    ~MonitorTable() override
    {
        // The context was built over the state and the main window, so it goes first. The state is
        // released last, once the deferred deletions have run.
        app.reset();
        main.reset();
        // processEvents() alone does not carry out deferred deletions, so they are sent
        // explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        releaseRecorderState(state);
    }

    // Moves the pointer in root pixels and waits until the server has it
    // there (Qt's cursor position is logical).
    bool movePointer(QPoint to)
    {
        // The tool's result is not looked at: the wait below decides, by the position that the
        // program's own screen service reports.
        desktop::xdotool({QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y())});
        ScreenService& screen = *app->platform.screen;
        return pumpUntil([&] { return QPoint(screen.mouseX(), screen.mouseY()) == to; });
    }

    // Records with the pointer at `pointer`; the root is read while the
    // recording runs, after the frame with the pointer there.
    Recorded record(QPoint pointer, const std::function<void()>& during = {})
    {
        Recorded out;
        // EXPECT instead of ASSERT, because ASSERT returns without a value and this function has
        // one to return.
        EXPECT_TRUE(movePointer(pointer));
        startRecording(*app);
        EXPECT_TRUE(pumpUntil([this] { return state->frameCount >= 1; }));
        if (during)
            during();
        // The screen stands still now: the frame held is the one the stop
        // hands over.
        out.root = rootSnapshot();
        // The snapshot is taken before this stop, while the screen is still as the last frame saw
        // it.
        stopRecording(*app);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("table.gif"));
        EXPECT_TRUE(state->gif->writeFile(path));
        // Decoded here because the temporary directory and the file in it are deleted on return.
        out.gif = testgif::decodeGifFile(path);
        state->hasUnsavedRecording = 0; // the next recording asks nothing
        return out;
    }

    // The last frame shows the root inside `expected`, and the arrow at
    // `pointer` (root coordinates).
    static void expectFrameShows(const Recorded& r, const QRect& expected, QPoint pointer)
    {
        // A failed ASSERT leaves just this function, not the calling test; the checks below need
        // both pictures to exist.
        ASSERT_TRUE(r.gif);
        ASSERT_FALSE(r.gif->frames.empty());
        ASSERT_EQ(QSize(r.gif->width, r.gif->height), expected.size());
        ASSERT_FALSE(r.root.isNull());
        const QImage& frame = r.gif->frames.back().screen;
        // From root to frame coordinates: with the area at (1280, 0), a pointer at (1680, 300) is
        // expected at (400, 300).
        const QPoint arrow = pointer - expected.topLeft();
        // The pixels around the arrow stay out of the comparison with the root; the arrow has its
        // own two checks below.
        const QRect arrowBox(arrow, QSize(24, 32));
        int compared = 0, same = 0, black = 0;
        // Every fifth pixel each way keeps this fast. As 5 and the cell size 7 share no factor, at
        // ratio 1 the samples fall on every offset within a cell, edges included.
        for (int y = 1; y < expected.height(); y += 5) {
            for (int x = 2; x < expected.width(); x += 5) {
                if (arrowBox.contains(x, y))
                    continue;
                const QPoint root = expected.topLeft() + QPoint(x, y);
                // Where the area reaches beyond the root there is nothing to show, and black is
                // expected.
                const QRgb want = r.root.rect().contains(root) ? r.root.pixel(root) : qRgb(0, 0, 0);
                ++compared;
                same += near(frame.pixel(x, y), want);
                // Counted for the failure message alone: many black samples point to an empty
                // picture rather than a shifted one.
                black += near(frame.pixel(x, y), qRgb(0, 0, 0), 8);
            }
        }
        // 97 in 100 samples must match: of 1000 compared, at least 970.
        EXPECT_GE(same, compared * 97 / 100) << same << " of " << compared << " alike, " << black << " black";
        // Two probes fix the arrow's place: near-black 2 right and 4 down from the pointer,
        // near-white 3 right and 10 down. An arrow drawn elsewhere would leave pattern colours
        // there.
        EXPECT_TRUE(near(frame.pixel(arrow + QPoint(2, 4)), qRgb(0, 0, 0), 40)) << "no arrow tip at the pointer";
        EXPECT_TRUE(near(frame.pixel(arrow + QPoint(3, 10)), qRgb(255, 255, 255), 40)) << "no arrow body";
    }

    // The translucent overlay shows the screen as it is below it: where the
    // screen had one colour before, it has one (tinted) colour now, the same
    // for every pixel of that colour on every monitor. A picture drawn
    // magnified or shifted mixes them.
    void expectOverlayShowsTheScreen(const QImage& before, const QImage& during)
    {
        ASSERT_EQ(before.size(), during.size());
        // Maps each colour seen before to the colour the overlay gives it. The map is shared by
        // all monitors, so a tint that differs between monitors counts as inconsistent as well.
        std::map<QRgb, QRgb> tint;
        int compared = 0, consistent = 0;
        for (const QRect& monitor : layout.monitors) {
            for (int y = monitor.top() + 3; y < monitor.bottom() - 60; y += 5) {
                for (int x = monitor.left() + 3; x < monitor.right() - 3; x += 5) {
                    // Drops the alpha byte so that the key is the colour alone.
                    const QRgb under = before.pixel(x, y) & 0xFFFFFF;
                    const auto [it, added] = tint.emplace(under, during.pixel(x, y));
                    ++compared;
                    // The first sample of a colour sets its tint and counts as consistent; later
                    // ones must come within 6 per channel of it.
                    consistent += added || near(it->second, during.pixel(x, y), 6);
                }
            }
        }
        EXPECT_GE(consistent, compared * 97 / 100) << consistent << " of " << compared;
    }

    void selectRegion(QPoint from, QPoint to)
    {
        const QImage before = rootSnapshot();
        main->单选框_区域模式->setChecked(true);
        main->按钮1->click();
        ASSERT_TRUE(pumpUntil([this] { return app->overlay && app->overlay->isVisible(); }));
        ASSERT_TRUE(desktop::settleWindowManager());
        expectOverlayShowsTheScreen(before, rootSnapshot());
        const QPoint middle = (from + to) / 2;
        const auto n = [](int v) { return QString::number(v); };
        desktop::xdotool({QStringLiteral("mousemove"), n(from.x()), n(from.y()), QStringLiteral("mousedown"),
                          QStringLiteral("1"), QStringLiteral("mousemove"), n(middle.x()), n(middle.y()),
                          QStringLiteral("mousemove"), n(to.x()), n(to.y()), QStringLiteral("mouseup"),
                          QStringLiteral("1")});
        ASSERT_TRUE(pumpUntil([this] { return app->overlay == nullptr; })) << "the release did not end the drag";
        // Without a compositor the windows below keep the overlay's last
        // pixels (black, at alpha 1) until they repaint, which on a loaded
        // machine may come after the first frame: they repaint now, and the
        // server has their pixels once it has handled what came after them.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible())
                window->repaint();
        ASSERT_TRUE(desktop::settleWindowManager());
    }

    Layout layout;
    std::vector<std::unique_ptr<PatternWindow>> patterns;
    // Declared before the context, so it is destroyed after it: the context uses this platform's
    // services.
    std::unique_ptr<NativePlatform> native;
    std::unique_ptr<RecorderState> state;
    std::unique_ptr<MainWindow> main;
    std::unique_ptr<AppContext> app;
};

TEST_F(MonitorTable, QtSeesEveryMonitorAtTheScaleUnderTest)
{
    const qreal ratio = qEnvironmentVariable("TAMROW_MONITOR_RATIO", QStringLiteral("1")).toDouble();
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_EQ(size_t(screens.size()), layout.monitors.size());
    for (QScreen* screen : screens) {
        EXPECT_DOUBLE_EQ(screen->devicePixelRatio(), ratio) << screen->name().toStdString();
        // Qt rounds the logical size down to whole units.
        const QSize physical = screen->size() * ratio;
        // Any match will do, since Qt may list the screens in another order. Origins are compared
        // unscaled because Qt keeps a screen's corner in native pixels. At ratio 1.5 a height of
        // 1024 becomes 682 units, which is 1023 pixels again, hence the tolerance of 1.
        EXPECT_TRUE(std::any_of(layout.monitors.begin(), layout.monitors.end(), [&](const QRect& monitor) {
            return monitor.topLeft() == screen->geometry().topLeft()
                   && std::abs(monitor.width() - physical.width()) <= 1
                   && std::abs(monitor.height() - physical.height()) <= 1;
        })) << screen->name().toStdString();
    }
    EXPECT_EQ(QGuiApplication::primaryScreen()->geometry().topLeft(), layout.primary.topLeft());
}

TEST_F(MonitorTable, FullScreenIsThePrimaryMonitorAtItsPhysicalSize)
{
    main->单选框_全屏模式->setChecked(true);
    // setChecked() emits no clicked signal, so the click handler is called directly.
    onFullScreenClicked(*app);
    EXPECT_EQ(state->captureRect, toCapture(layout.primary));
    const QPoint pointer = layout.primary.topLeft() + QPoint(400, 300);
    expectFrameShows(record(pointer), layout.primary, pointer);
}

TEST_F(MonitorTable, APickOnEachMonitorGivesThatWindow)
{
    for (size_t i = 0; i < layout.monitors.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "monitor " << i);
        const QRect monitor = layout.monitors[i];
        // The title carries the monitor's number because the window is found by its title. It
        // closes at the end of each round.
        desktop::ForeignWindow window(QStringLiteral("tamrow-pick-%1").arg(i), monitor.topLeft() + QPoint(300, 200));
        ASSERT_NE(window.frame(), 0u);
        const QRect outer = desktop::xwininfoRect(window.frame());
        // A window placed across a monitor's edge would not test the monitor it is meant for.
        ASSERT_TRUE(monitor.contains(outer.center()));
        ASSERT_TRUE(movePointer(outer.center()));
        // The poll is called directly instead of waiting for a timer; it takes the window under
        // the pointer, hence the move before it.
        onWindowPoll(*app);
        ASSERT_EQ(state->captureRect, toCapture(outer));
        expectFrameShows(record(outer.center()), outer, outer.center());
    }
}

TEST_F(MonitorTable, ARegionOnEachMonitorAndAcrossIsTheOneDragged)
{
    // Press and release points; the release point lies just outside the area.
    std::vector<std::pair<QPoint, QPoint>> drags;
    for (const QRect& monitor : layout.monitors)
        drags.push_back({snap(monitor.topLeft() + QPoint(300, 240)), snap(monitor.topLeft() + QPoint(900, 600))});
    if (layout.monitors.size() > 1) {
        // Across the primary's edge that touches the other monitor.
        const QRect a = layout.monitors[0], b = layout.monitors[1];
        // The first column of the right-hand monitor: 1920 in the default layout, 1280 in
        // "offset". The drag then runs from 1620 to 2226 or from 978 to 1584, 606 pixels wide in
        // both.
        const int edge = a.left() < b.left() ? a.right() + 1 : a.left();
        drags.push_back({QPoint(snap(edge - 300), 300), QPoint(snap(edge + 306), 600)});
    }
    for (const auto& [from, to] : drags) {
        const QRect expected(from, QSize(to.x() - from.x(), to.y() - from.y()));
        SCOPED_TRACE(testing::Message() << from.x() << "," << from.y() << " to " << to.x() << "," << to.y());
        selectRegion(from, to);
        // Must match to the pixel; the snapped end points leave no rounding to excuse a
        // difference.
        ASSERT_EQ(state->captureRect, toCapture(expected));
        const QPoint pointer = expected.center();
        expectFrameShows(record(pointer), expected, pointer);
    }
}

TEST_F(MonitorTable, FollowMouseCrossesOntoTheOtherMonitor)
{
    const QRect first = layout.monitors[0];
    const QRect other = layout.monitors.size() > 1 ? layout.monitors[1] : first;
    const QSize size(300, 200);
    const QPoint start = first.topLeft() + QPoint(100, 100);
    const QPoint end = other.topLeft() + QPoint(other.width() / 2, 300);
    // The area is set directly, as its size is all that matters here: while following, its
    // top-left corner is expected at the pointer.
    state->captureRect = toCapture(QRect(start, size));
    main->单选框_区域模式->setChecked(true);
    main->选择框_跟随鼠标->setChecked(true);
    // The pointer moves in mid-recording, and a further frame is awaited so that the last one
    // shows the new place. With a single monitor the move stays on it.
    const Recorded r = record(start, [&] {
        const int before = state->frameCount;
        ASSERT_TRUE(movePointer(end));
        ASSERT_TRUE(pumpUntil([&] { return state->frameCount > before; }));
    });
    expectFrameShows(r, QRect(end, size), end);
}

TEST_F(MonitorTable, TheSizeReadoutAndThePickOutlineAreInScreenPixelsOnEachMonitor)
{
    const auto n = [](int v) { return QString::number(v); };
    for (size_t i = 0; i < layout.monitors.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "monitor " << i);
        const QRect monitor = layout.monitors[i];

        // A drag shows the size the area will have, in root pixels; Esc
        // calls it off.
        const QPoint from = snap(monitor.topLeft() + QPoint(300, 240));
        // Snapped, the two points lie 606 by 360 pixels apart on each monitor of the layouts
        // above, so the readout is the same at every ratio.
        const QPoint to = snap(monitor.topLeft() + QPoint(906, 600));
        main->单选框_区域模式->setChecked(true);
        main->按钮1->click();
        ASSERT_TRUE(pumpUntil([this] { return app->overlay && app->overlay->isVisible(); }));
        // No mouseup yet: the readout is read while the drag is still going on.
        desktop::xdotool({QStringLiteral("mousemove"), n(from.x()), n(from.y()), QStringLiteral("mousedown"),
                          QStringLiteral("1"), QStringLiteral("mousemove"), n(to.x()), n(to.y())});
        const QString readout = QStringLiteral("%1 × %2").arg(to.x() - from.x()).arg(to.y() - from.y());
        EXPECT_TRUE(pumpUntil([&] { return app->overlay->画板1->accessibleDescription() == readout; }))
            << app->overlay->画板1->accessibleDescription().toStdString();
        onSelectionCancel(*app);
        // The button is let go after the cancel, so the release cannot complete the drag and the
        // next steps start with the button up.
        desktop::xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        main->单选框_窗口模式->setChecked(true);

        // The outline lies just outside the window's outer rectangle.
        desktop::ForeignWindow window(QStringLiteral("tamrow-outline-%1").arg(i), monitor.topLeft() + QPoint(300, 200));
        ASSERT_NE(window.frame(), 0u);
        const QRect outer = desktop::xwininfoRect(window.frame());
        ASSERT_TRUE(movePointer(outer.center()));
        // The press starts the pick and the poll finds the window under the pointer; the outline
        // is expected after both.
        onPickerPress(*app);
        onWindowPoll(*app);
        ASSERT_EQ(state->captureRect, toCapture(outer));
        ASSERT_NE(app->pickOutline, nullptr);
        const quint32 outline = quint32(app->pickOutline->winId());
        ASSERT_TRUE(pumpUntil([&] { return desktop::isViewable(outline); }));
        const int t = PickOutline::kThickness;
        const QRect placed = desktop::xwininfoRect(outline);
        // The outline must reach at least t - 1 pixels beyond the window on each side and at most
        // t + 2.
        EXPECT_TRUE(placed.contains(outer.adjusted(-t + 1, -t + 1, t - 1, t - 1)));
        EXPECT_TRUE(outer.adjusted(-t - 2, -t - 2, t + 2, t + 2).contains(placed));
        // Strict enough that the pattern's own red (220, 40, 40) does not pass for the outline.
        const auto pureRed = [](QRgb p) { return near(p, qRgb(255, 0, 0), 10); };
        QImage root;
        // A viewable window may not be painted yet, so snapshots are repeated until all four sides
        // are red, each probed at its middle, 3 pixels outside.
        ASSERT_TRUE(pumpUntil([&] {
            root = rootSnapshot();
            const QPoint c = outer.center();
            return pureRed(root.pixel(outer.left() - 3, c.y())) && pureRed(root.pixel(outer.right() + 3, c.y()))
                   && pureRed(root.pixel(c.x(), outer.top() - 3)) && pureRed(root.pixel(c.x(), outer.bottom() + 3));
        })) << "no outline around the window";
        int covered = 0;
        // right() and bottom() are the last pixels inside, hence <=. One red pixel within the
        // window fails the check.
        for (int y = outer.top(); y <= outer.bottom(); ++y)
            for (int x = outer.left(); x <= outer.right(); ++x)
                covered += pureRed(root.pixel(x, y));
        EXPECT_EQ(covered, 0) << "the outline covers the window";
        onPickerRelease(*app);
        EXPECT_EQ(app->pickOutline, nullptr);
    }
}

TEST_F(MonitorTable, TheRecordedAreasOutlineLiesJustOutsideItOnEachMonitor)
{
    const auto magenta = [](QRgb p) { return near(p, AreaOutline::kColour.rgb(), 10); };
    for (size_t i = 0; i < layout.monitors.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "monitor " << i);
        const QRect area(snap(layout.monitors[i].topLeft() + QPoint(300, 240)), QSize(300, 200));
        state->hasUnsavedRecording = 0;
        state->captureRect = toCapture(area);
        main->单选框_区域模式->setChecked(true);
        startRecording(*app);
        ASSERT_NE(app->areaOutline, nullptr);
        // Two pixels out on every side, whatever the scale's rounding.
        QImage root;
        ASSERT_TRUE(pumpUntil([&] {
            root = rootSnapshot();
            const QPoint c = area.center();
            return magenta(root.pixel(area.left() - 2, c.y())) && magenta(root.pixel(area.right() + 2, c.y()))
                   && magenta(root.pixel(c.x(), area.top() - 2)) && magenta(root.pixel(c.x(), area.bottom() + 2));
        })) << "no outline around the area";
        int covered = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                covered += magenta(root.pixel(x, y));
        EXPECT_EQ(covered, 0) << "the outline or its label covers the area";
        stopRecording(*app);
        EXPECT_EQ(app->areaOutline, nullptr);
    }
}

} // namespace

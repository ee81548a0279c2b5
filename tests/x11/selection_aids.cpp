// What helps the user through a selection on a real X server, the pointer and
// the keys driven from outside by xdotool: Esc or a right click calling a
// region off, Esc calling a pick off, the size readout beside the pointer
// and the outline around the window a pick would take.
#include "app/startup.h"
#include "app/wiring.h"
#include "core/app_context.h"
#include "recording/frame_tick.h"
#include "recording/recording_control.h"
#include "selection/area_selection.h"
#include "support/app_fixture.h"
#include "support/desktop_support.h"
#include "support/waits.h"
#include "support/solid_window.h"
#include "support/spy_encoder.h"
#include "ui/main_window.h"
#include "ui/pick_outline.h"
#include "ui/selection_overlay.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>
#include <cstdlib>
#include <xcb/xcb.h>

// GoogleTest finds this by argument-dependent lookup, so it stands in the namespace of CaptureRect
// and not in the unnamed one below. Failed comparisons then print the four edges instead of raw
// bytes.
inline void PrintTo(const CaptureRect& r, std::ostream* os)
{
    *os << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

namespace {

using testwait::pumpUntil;

bool xdotool(std::initializer_list<QString> arguments)
{
    return desktop::xdotool(QStringList(arguments));
}

QString number(int value)
{
    return QString::number(value);
}

// Accepts null, and a widget without a native window yet, so it can be polled while the overlay is
// still to be created.
bool exposed(QWidget* widget)
{
    return widget && widget->windowHandle() && widget->windowHandle()->isExposed();
}

// Whether another client could take the pointer now: no grab of ours (active
// or left over from a press) holds it.
bool pointerFree()
{
    // The question needs a connection of its own: X refuses a pointer grab only when another
    // client holds one, so asking over Qt's connection would succeed in spite of our own grab.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        // xcb wants a connection that failed to open to be disconnected as well. The answer is
        // then false, the same as for a pointer that is held.
        xcb_disconnect(connection);
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // The grab is really taken for a moment. Waiting for the reply makes the answer definite, and
    // a missing reply counts as not free.
    xcb_grab_pointer_reply_t* reply =
        xcb_grab_pointer_reply(connection,
                               xcb_grab_pointer(connection, 0, root, XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_ASYNC,
                                                XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
                               nullptr);
    const bool available = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(reply);
    // Gives the pointer back at once, so that the probe does not take it from the steps that
    // follow; if the grab was refused this changes nothing.
    xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
    xcb_disconnect(connection);
    return available;
}

bool isRed(QRgb p)
{
    return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
}

int redPixels(const QImage& image)
{
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            red += isRed(image.pixel(x, y));
    return red;
}

// The outer rectangle of another program's framed window: the client's
// place grown by the frame extents the window manager announces.
CaptureRect outerRectOf(quint32 client)
{
    QString info, extents;
    desktop::run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), number(int(client))}, &info);
    desktop::run(QStringLiteral("xprop"),
                 {QStringLiteral("-id"), number(int(client)), QStringLiteral("_NET_FRAME_EXTENTS")}, &extents);
    // Picks the number after a label out of xwininfo's output. A label that is not found gives an
    // empty capture and so 0.
    const auto field = [&info](const char* name) {
        return QRegularExpression(QStringLiteral("%1:\\s+(-?\\d+)").arg(QLatin1String(name)))
            .match(info)
            .captured(1)
            .toInt();
    };
    // The property lists left, right, top, bottom in that order. A window without it leaves
    // nothing after the '=', each value becomes 0 and the result is the client's own rectangle.
    const QStringList e = extents.section(QLatin1Char('='), 1).split(QLatin1Char(','));
    const int left = e.value(0).trimmed().toInt(), right = e.value(1).trimmed().toInt();
    const int top = e.value(2).trimmed().toInt(), bottom = e.value(3).trimmed().toInt();
    const int x = field("Absolute upper-left X"), y = field("Absolute upper-left Y");
    return CaptureRect{x - left, y - top, x + field("Width") + right, y + field("Height") + bottom};
}

class SelectionAidsOnX11 : public ::testing::Test {
protected:
    SelectionAidsOnX11()
    {
        // The application must exist before the platform and any widget. The context refers to the
        // state, the services and the window, so it is made after all three, and the handlers are
        // bound before the window is shown.
        testApplication();
        native = makeNativePlatform();
        auto encoder = std::make_unique<SpyEncoder>();
        // Taken before the encoder is moved into the state, so that tests can look at the recorded
        // frames.
        spy = encoder.get();
        state = initRecorderState(std::move(encoder));
        main = std::make_unique<MainWindow>();
        app = std::make_unique<AppContext>(*state, native->services(), *main);
        // Ending the program does nothing here; otherwise a test could take the whole test process
        // with it.
        app->endProgram = [] {};
        bindMainWindow(*app);
        onMainWindowCreated(*app);
        main->show();
        pumpUntil([this] { return exposed(main.get()); });
        desktop::settleWindowManager();
    }
    ~SelectionAidsOnX11() override
    {
        // The button's state lives in the X server and outlasts a test. One that stopped at a
        // failed assertion with the button down would pass the press on to the next test.
        xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        // The context goes before the window and the state it refers to.
        app.reset();
        main.reset();
        // Objects handed to deleteLater are destroyed now, while the state still exists, and not
        // in the middle of the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        releaseRecorderState(state);
    }

    // A full-screen selection: the area and the status a cancel must keep.
    void chooseFullScreen()
    {
        main->单选框_全屏模式->click();
        ASSERT_EQ(main->statusText(), QStringLiteral("全屏模式被选择!"));
        // Noted only after the status has confirmed the choice; expectAsBefore compares with these
        // two, so a test has to call this first.
        before = state->captureRect;
        thumbnail = state->thumbnailPicture;
    }

    void openRegionOverlay()
    {
        main->单选框_区域模式->setChecked(true);
        main->按钮1->click();
        // A failed assertion in a helper leaves only the helper; the test itself goes on to its
        // next line.
        ASSERT_TRUE(pumpUntil([this] { return exposed(app->overlay); })) << "the overlay never appeared";
        ASSERT_TRUE(desktop::settleWindowManager());
    }

    // Presses on the picker and keeps the button down.
    void pressPicker()
    {
        // The press goes to a place on the screen, so the centre is mapped to global coordinates
        // each time in case the window has moved.
        const QPoint picker = main->图片框_选择位置->mapToGlobal(main->图片框_选择位置->rect().center());
        ASSERT_TRUE(desktop::movePointer(picker));
        xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
        // The window mode timer running at 100 ms is the sign that the press has arrived and a
        // pick has begun.
        ASSERT_TRUE(pumpUntil([this] { return main->时钟_窗口模式->intervalMs() == 100; }));
    }

    // Runs the event loop until `timer` has fired `count` more times.
    static bool waitForTicks(IntervalTimer* timer, int count)
    {
        int ticks = 0;
        const auto counting = QObject::connect(timer, &IntervalTimer::tick, [&ticks] { ++ticks; });
        const bool done = pumpUntil([&ticks, count] { return ticks >= count; });
        // The connection must go before the function returns, because its lambda writes to the
        // local counter.
        QObject::disconnect(counting);
        return done;
    }

    // After a cancel: the area, thumbnail and status as they were, also
    // after the watcher's next turns, the pointer free and no overlay.
    void expectAsBefore(quint32 overlayWindow)
    {
        EXPECT_EQ(app->overlay, nullptr);
        EXPECT_FALSE(desktop::isViewable(overlayWindow));
        EXPECT_EQ(state->captureRect, before);
        EXPECT_EQ(state->thumbnailPicture, thumbnail);
        EXPECT_TRUE(pointerFree()) << "the pointer is still held";
        // Qt's own record of a grab is separate from the server's, which pointerFree has just
        // asked about, so both are checked.
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        // Two further ticks give this timer's handler the chance to change the status if it still
        // took the selection for running.
        ASSERT_TRUE(waitForTicks(main->时钟_等待, 2));
        EXPECT_EQ(main->statusText(), QStringLiteral("全屏模式被选择!"));
    }

    std::unique_ptr<NativePlatform> native;
    // Not owned here: the encoder belongs to the state it was handed to.
    SpyEncoder* spy = nullptr;
    std::unique_ptr<RecorderState> state;
    std::unique_ptr<MainWindow> main;
    std::unique_ptr<AppContext> app;
    CaptureRect before;
    Picture thumbnail;
};

TEST_F(SelectionAidsOnX11, EscOrARightClickCallsTheRegionOffAndLeavesEverythingAsItWas)
{
    chooseFullScreen();
    // Each way of cancelling is tried before and during a drag; ending is passed to xdotool as it
    // stands.
    const struct {
        const char* what;
        bool dragging;
        QStringList ending;
    } ways[] = {
        {"Esc before a press", false, {QStringLiteral("key"), QStringLiteral("Escape")}},
        {"Esc while dragging", true, {QStringLiteral("key"), QStringLiteral("Escape")}},
        {"right click before a press", false, {QStringLiteral("click"), QStringLiteral("3")}},
        {"right click while dragging", true, {QStringLiteral("click"), QStringLiteral("3")}},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        main->activateWindow();
        // The main window has to be active before the overlay opens, or the later check that the
        // focus came back would prove nothing.
        ASSERT_TRUE(pumpUntil([this] { return QApplication::activeWindow() == main.get(); }));
        openRegionOverlay();
        // Read while the overlay still exists; the cancel clears app->overlay.
        const quint32 overlayWindow = quint32(app->overlay->winId());
        ASSERT_TRUE(desktop::movePointer({500, 300}));
        if (way.dragging) {
            // Press and move go in one xdotool call. From (500, 300) to (700, 450) makes the
            // readout 200 × 150, which shows that the drag has reached the overlay before it is
            // cancelled.
            xdotool({QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mousemove"), number(700),
                     number(450)});
            ASSERT_TRUE(pumpUntil([this] {
                return app->overlay && app->overlay->画板1->accessibleDescription() == QStringLiteral("200 × 150");
            }));
        }
        ASSERT_TRUE(desktop::xdotool(way.ending));
        ASSERT_TRUE(pumpUntil([this] { return app->overlay == nullptr; })) << "the overlay stayed";
        expectAsBefore(overlayWindow);
        // The keys are back where they were.
        EXPECT_TRUE(pumpUntil([this] { return QApplication::activeWindow() == main.get(); }));
        // The left button let go after the cancel ends nothing.
        xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        // The late release needs time to do harm, so the area and status are checked only after
        // two more ticks.
        ASSERT_TRUE(waitForTicks(main->时钟_等待, 2));
        EXPECT_EQ(state->captureRect, before);
        EXPECT_EQ(main->statusText(), QStringLiteral("全屏模式被选择!"));
    }
}

TEST_F(SelectionAidsOnX11, EscCallsAPickOffWhileTheMouseIsCapturedAndLeavesEverythingAsItWas)
{
    desktop::ForeignWindow other(QStringLiteral("tamrow-esc-target"), {900, 400});
    ASSERT_TRUE(pumpUntil([&] { return other.client() != 0 && desktop::isViewable(other.client()); }));
    chooseFullScreen();
    main->单选框_窗口模式->setChecked(true);

    pressPicker();
    ASSERT_FALSE(pointerFree()) << "the pick should hold the pointer";
    ASSERT_NE(app->overlay, nullptr);
    // A QPointer turns null when the outline is deleted, so the polling below never touches a dead
    // widget.
    QPointer<PickOutline> outline = app->pickOutline;
    const CaptureRect outer = outerRectOf(other.client());
    ASSERT_TRUE(desktop::movePointer({(outer.left + outer.right) / 2, (outer.top + outer.bottom) / 2}));
    // The pick must really have replaced the full-screen area before Esc; otherwise finding the
    // old area afterwards would not show that it was restored.
    ASSERT_TRUE(pumpUntil([&] { return state->captureRect == outer && outline && outline->isVisible(); }));
    const quint32 overlayWindow = quint32(app->overlay->winId());
    const quint32 outlineWindow = quint32(outline->winId());

    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    // An interval of 0 means that the timer is stopped, so the pick is over although the button is
    // still down.
    ASSERT_TRUE(pumpUntil([this] { return main->时钟_窗口模式->intervalMs() == 0; })) << "Esc did not reach the pick";
    expectAsBefore(overlayWindow);
    EXPECT_FALSE(desktop::isViewable(outlineWindow));
    EXPECT_FALSE(main->图片框_选择位置->pictureBytes().isEmpty());

    // The button let go over the picker afterwards ends no pick.
    const QPoint picker = main->图片框_选择位置->mapToGlobal(main->图片框_选择位置->rect().center());
    // The pointer returns to the picker first, so that the release reaches the very widget that
    // took the press.
    ASSERT_TRUE(desktop::movePointer(picker));
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    ASSERT_TRUE(waitForTicks(main->时钟_等待, 3));
    EXPECT_EQ(main->statusText(), QStringLiteral("全屏模式被选择!"));
    EXPECT_EQ(state->captureRect, before);
}

TEST_F(SelectionAidsOnX11, TheReadoutBesideThePointerShowsTheSizeAtEveryMoveAndNeverReachesAFrame)
{
    SolidWindow target(QColor(0, 128, 255));
    target.setGeometry(400, 300, 500, 400);
    target.show();
    // The same colour and size as the target window: first it confirms that the window is on the
    // screen, later it is what the recorded frame is compared with.
    QImage solid(500, 400, QImage::Format_RGB32);
    solid.fill(QColor(0, 128, 255));
    ASSERT_TRUE(pumpUntil([&] { return desktop::screenShows(solid, {400, 300}); }));

    openRegionOverlay();
    // This is the fixed corner of the drag. (820, 650) gives 20 × 50, and (500, 400) lies up and
    // left of it, yet the readout stays positive with 300 × 200.
    ASSERT_TRUE(desktop::movePointer({800, 600}));
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    const struct {
        QPoint pointer;
        QString readout;
    } moves[] = {{{820, 650}, QStringLiteral("20 × 50")}, {{500, 400}, QStringLiteral("300 × 200")}};
    for (const auto& m : moves) {
        SCOPED_TRACE(m.readout.toStdString());
        xdotool({QStringLiteral("mousemove"), number(m.pointer.x()), number(m.pointer.y())});
        ASSERT_TRUE(pumpUntil([&] { return app->overlay->画板1->accessibleDescription() == m.readout; }))
            << app->overlay->画板1->accessibleDescription().toStdString();
        // The overlay on the screen shows it: red text, blended at the
        // overlay's opacity, redder than the overlay beside the box.
        const QRect box = app->overlay->sizeReadoutBox;
        // Holds the readout to the pointer: the box's centre stays within 120 pixels of it.
        EXPECT_LT(QLineF(box.center(), m.pointer).length(), 120);
        ASSERT_TRUE(pumpUntil([&] {
            // The grab starts 3 pixels above and to the left of the box, so its pixel (0, 0) lies
            // beside the box and the box itself begins at (3, 3), where the loops start.
            const QRect around = box.adjusted(-3, -3, 0, 0);
            const QImage shown = QGuiApplication::primaryScreen()
                                     ->grabWindow(0, around.x(), around.y(), around.width(), around.height())
                                     .toImage();
            // Red minus green is compared with the pixel beside the box, because blending with
            // what lies below keeps the text from being pure red on the screen.
            const auto redness = [](QRgb p) { return qRed(p) - qGreen(p); };
            const int beside = redness(shown.pixel(0, 0));
            for (int y = 3; y < shown.height(); ++y)
                for (int x = 3; x < shown.width(); ++x)
                    if (redness(shown.pixel(x, y)) - beside > 40)
                        return true;
            return false;
        })) << "no readout on the screen";
    }

    // The readout lay inside the area; the recording's frame has none of it.
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    ASSERT_TRUE(pumpUntil([this] { return app->overlay == nullptr; }));
    // Pressed at (800, 600) and released at (500, 400), the area comes out with its edges in
    // order, left before right and top before bottom.
    ASSERT_EQ(state->captureRect, (CaptureRect{500, 400, 800, 600}));
    ASSERT_TRUE(desktop::movePointer({100, 100})); // the arrow out of the frame
    startRecording(*app);
    ASSERT_EQ(main->时钟_录制->intervalMs(), 500);
    // The tick is called by hand, so a frame is taken without waiting out the 500 ms.
    onRecordingTick(*app);
    stopRecording(*app); // hands the frame it held to the encoder
    ASSERT_FALSE(spy->frames.empty());
    const QImage frame = picture::view(spy->frames.front().picture);
    ASSERT_EQ(frame.size(), QSize(300, 200));
    // The window starts at (400, 300) and the area at (500, 400), so the frame must equal the part
    // of the window's image at offset (100, 100).
    EXPECT_TRUE(frame == solid.copy(100, 100, 300, 200)) << "the frame shows more than the window below";
}

TEST_F(SelectionAidsOnX11, TheOutlineFramesThePickedWindowOnTheScreenAndGoesWithThePick)
{
    desktop::ForeignWindow other(QStringLiteral("tamrow-outline-target"), {700, 350});
    ASSERT_TRUE(pumpUntil([&] { return other.client() != 0 && desktop::isViewable(other.client()); }));

    pressPicker();
    const CaptureRect outer = outerRectOf(other.client());
    // Built from width and height because CaptureRect's right and bottom are exclusive while those
    // of QRect are inclusive.
    const QRect outerRect(outer.left, outer.top, outer.width(), outer.height());
    const QPoint body = outerRect.center();
    ASSERT_TRUE(desktop::movePointer(body));
    ASSERT_TRUE(pumpUntil([&] { return state->captureRect == outer && app->pickOutline; }));
    // The id is kept because the outline is gone after the pick, when the test asks whether its
    // window is still viewable.
    const quint32 outline = quint32(app->pickOutline->winId());
    const int t = PickOutline::kThickness;
    ASSERT_TRUE(pumpUntil([&] { return desktop::isViewable(outline); }));
    // The outline's window reaches exactly t pixels beyond the picked window on each side.
    EXPECT_EQ(desktop::xwininfoRect(outline), outerRect.adjusted(-t, -t, t, t));

    // On the screen: a red ring of at least 3 pixels around the window, none
    // of it over the window.
    const QRect ring = outerRect.adjusted(-t, -t, t, t);
    ASSERT_TRUE(pumpUntil([&] {
        // The + 1 turns QRect's inclusive right and bottom into exclusive edges; without it the
        // last column and row of the ring would be cut off.
        const QImage screen = picture::view(app->platform.screen->snapshotRect(
            CaptureRect{ring.left(), ring.top(), ring.right() + 1, ring.bottom() + 1}, 2));
        // Looks at the middle of each side at depths 0, 1 and 2 from the outer edge, twelve points
        // in all, and each of them must be red.
        for (int i = 0; i < 3; ++i)
            for (const QPoint p : {QPoint(i, screen.height() / 2), QPoint(screen.width() - 1 - i, screen.height() / 2),
                                   QPoint(screen.width() / 2, i), QPoint(screen.width() / 2, screen.height() - 1 - i)})
                if (!isRed(screen.pixel(p)))
                    return false;
        return true;
    })) << "no outline on the screen";
    // Any red pixel inside the window's rectangle would count as outline, so the target window
    // must have none of its own.
    EXPECT_EQ(redPixels(picture::view(app->platform.screen->snapshotRect(outer, 2))), 0);

    // The pointer on the ring: the pick looks through the outline.
    ASSERT_TRUE(desktop::movePointer({outer.left - 2, body.y()}));
    // Two turns of the pick's timer make sure that it has looked at the new pointer position
    // before hoveredWindow is read.
    ASSERT_TRUE(waitForTicks(main->时钟_窗口模式, 2));
    EXPECT_NE(state->hoveredWindow, outline);
    ASSERT_TRUE(desktop::movePointer(body));
    // The pick has to be back on the window before the button is released, since the release takes
    // what is chosen then.
    ASSERT_TRUE(pumpUntil([&] { return state->captureRect == outer; }));

    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    ASSERT_TRUE(pumpUntil([this] { return main->statusText() == QStringLiteral("窗口模式被选择!"); }));
    EXPECT_EQ(app->pickOutline, nullptr);
    EXPECT_FALSE(desktop::isViewable(outline));
    // Gone from the screen at once, and from the recording that follows.
    const CaptureRect ringRect{ring.left(), ring.top(), ring.right() + 1, ring.bottom() + 1};
    EXPECT_EQ(redPixels(picture::view(app->platform.screen->snapshotRect(ringRect, 2))), 0);
    // The area is set directly to the window with its ring, so an outline still on the screen
    // would land in the recorded frame; the window's area alone would miss it.
    state->captureRect = ringRect;
    startRecording(*app);
    onRecordingTick(*app);
    stopRecording(*app);
    ASSERT_FALSE(spy->frames.empty());
    EXPECT_EQ(redPixels(picture::view(spy->frames.front().picture)), 0);
}

} // namespace

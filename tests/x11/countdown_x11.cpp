// The countdown before a recording on a real X server: its window shows
// beside the area while it counts and is off the screen when the recording
// begins; Esc is taken from every other client only while it counts, and a
// press of it (from the keyboard, wherever the focus is) calls it off.
#include "app/wiring.h"
#include "core/app_context.h"
#include "core/recorder_state.h"
#include "platform/platform.h"
#include "recording/countdown_run.h"
#include "recording/recording_control.h"
#include "support/desktop_support.h"
#include "support/waits.h"
#include "ui/countdown_window.h"
#include "ui/main_window.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace {

constexpr uint32_t kXkEscape = 0xFF1B;

// Another X client, asked whether it may take Esc (without lock keys); a
// key it took is given back at once.
bool anotherClientCanGrabEsc()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection);
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, kXkEscape);
    EXPECT_TRUE(codes && codes[0] != XCB_NO_SYMBOL);
    const xcb_keycode_t code = codes ? codes[0] : 0;
    free(codes);
    xcb_key_symbols_free(symbols);
    xcb_generic_error_t* error = xcb_request_check(
        connection, xcb_grab_key_checked(connection, 0, root, 0, code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    const bool took = error == nullptr;
    free(error);
    if (took)
        xcb_ungrab_key(connection, code, root, 0);
    xcb_disconnect(connection);
    return took;
}

} // namespace

TEST(CountdownOnX11, ShowsBesideTheAreaTakesEscOnlyWhileCountingAndIsGoneWhenTheRecordingBegins)
{
    int argc = 1;
    char name[] = "countdown_x11";
    char* argv[] = {name, nullptr};
    QApplication qapp(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    const QRect area(300, 200, 240, 160);
    ASSERT_TRUE(anotherClientCanGrabEsc()) << "Esc is held before the test";
    auto native = makeNativePlatform();
    auto state = initRecorderState(makeGifEncoder());
    {
        MainWindow main;
        AppContext app(*state, native->services(), main);
        bindMainWindow(app);
        main.show();
        main.单选框_区域模式->setChecked(true);
        state->captureRect = CaptureRect{area.left(), area.top(), area.right() + 1, area.bottom() + 1};
        main.编辑框_帧间隔->setText(QStringLiteral("100"));
        state->countdown.setSeconds(10);

        // Counting: the window on the screen beside the area, Esc taken.
        startRecording(app);
        ASSERT_TRUE(countdownRuns(app));
        ASSERT_NE(app.countdownWindow, nullptr);
        const QRect placed = app.countdownWindow->placed();
        EXPECT_FALSE(placed.intersects(area));
        const auto window = quint32(app.countdownWindow->winId());
        ASSERT_TRUE(testwait::pumpUntil([&] { return desktop::isViewable(window); }));
        EXPECT_EQ(desktop::xwininfoRect(window), placed);
        EXPECT_FALSE(anotherClientCanGrabEsc());

        // Esc from the keyboard, the focus wherever it is: called off, Esc
        // free again for the others.
        ASSERT_TRUE(desktop::xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
        ASSERT_TRUE(testwait::pumpUntil([&] { return !countdownRuns(app); }));
        EXPECT_FALSE(recordingRuns(app));
        EXPECT_TRUE(anotherClientCanGrabEsc());

        // Counted to the end: once the recording runs, its window is off
        // the screen and Esc is free.
        state->countdown.setSeconds(1);
        startRecording(app);
        ASSERT_NE(app.countdownWindow, nullptr);
        const auto second = quint32(app.countdownWindow->winId());
        ASSERT_TRUE(testwait::pumpUntil([&] { return desktop::isViewable(second); }));
        ASSERT_TRUE(testwait::pumpUntil([&] { return recordingRuns(app); }));
        EXPECT_FALSE(countdownRuns(app));
        EXPECT_FALSE(desktop::isViewable(second));
        EXPECT_TRUE(anotherClientCanGrabEsc());
        stopRecording(app);
    }
}

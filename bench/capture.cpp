// Screen capture speed on the current X display (run it inside Xvfb at the
// screen size to measure, e.g. 1920x1080 and 3840x2160):
//
//   bench_capture [iterations]
//
// Prints the median time per call of the snapshot and of the change test as
// the recording tick does it, beside the floor measured in the same run: a
// MIT-SHM GetImage into a reused segment plus a memcmp of two equal frames.
#include "platform/platform.h"
#include "platform/x11/root_capture.h"
#include "platform/x11/xcb_util.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

double medianMs(int iterations, const std::function<void()>& step, const std::function<void()>& before = {})
{
    std::vector<double> times;
    times.reserve(size_t(iterations));
    for (int i = 0; i < iterations + 3; ++i) {
        if (before)
            before();
        QElapsedTimer timer;
        timer.start();
        step();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (i >= 3) // warm-up
            times.push_back(ms);
    }
    std::nth_element(times.begin(), times.begin() + qsizetype(times.size() / 2), times.end());
    return times[times.size() / 2];
}

// A small window whose colour changes at every step: a screen that changes.
class Blinker : public QWidget {
public:
    explicit Blinker(QPoint at)
    {
        setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        setGeometry(QRect(at, QSize(8, 8)));
        show();
    }
    void step()
    {
        ++colour_;
        repaint();
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor::fromRgb(colour_ & 0xFFFFFF)); }

private:
    quint32 colour_ = 0;
};

int sink = 0; // keeps the measured work from being optimised away

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    const int iterations = argc > 1 ? std::max(5, std::atoi(argv[1])) : 200;
    xcb_connection_t* connection = x11::qtConnection();
    if (!connection) {
        std::fprintf(stderr, "no X11 display\n");
        return 1;
    }
    std::unique_ptr<NativePlatform> native = makeNativePlatform();
    ScreenService& screen = *native->services().screen;
    const int w = screen.screenWidth();
    const int h = screen.screenHeight();
    const size_t frameBytes = size_t(w) * size_t(h) * 4;

    // The floor: the raw shared-memory read and a compare of equal frames.
    x11::RootCapture raw(connection, x11::defaultScreen(connection));
    raw.fitSegments(w, h);
    qsizetype stride = 0;
    const double grabMs = medianMs(iterations, [&] { sink += raw.grab(0, 0, w, h, 0, stride) != nullptr; });
    std::vector<char> a(frameBytes, 0x5A), b(frameBytes, 0x5A);
    const double memcmpMs = medianMs(iterations, [&] { sink += std::memcmp(a.data(), b.data(), frameBytes); });
    const double memcpyMs = medianMs(iterations, [&] {
        std::memcpy(b.data(), a.data(), frameBytes);
        sink += b[7];
    });
    const double floorMs = grabMs + memcmpMs;

    // What reading a fresh frame costs: the grab and a compare of it with
    // the frame before, both as the server wrote them.
    raw.grab(0, 0, w, h, 1, stride);
    const double grabCompareMs = medianMs(iterations, [&] {
        const quint32* fresh = raw.grab(0, 0, w, h, 0, stride);
        sink += std::memcmp(fresh, raw.slotPixels(1), frameBytes);
    });

    // The service on a still screen: snapshot alone, and the tick's change
    // test (bytes compared with the last snapshot, or equal data first).
    QCoreApplication::processEvents();
    Picture last = screen.snapshotScreen();
    const double snapshotMs = medianMs(iterations, [&] { sink += int(screen.snapshotScreen().size()); });
    const double changeTestMs = medianMs(iterations, [&] {
        const Picture shot = screen.snapshotScreen();
        sink += shot == last;
    });
    const double pointerFirstMs = medianMs(iterations, [&] {
        const Picture shot = screen.snapshotScreen();
        sink += shot.constData() == last.constData() || shot == last;
    });

    // A screen that changes near its top or near its bottom at every tick.
    auto changing = [&](QPoint at) {
        Blinker blinker(at);
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        return medianMs(
            iterations,
            [&] {
                const Picture shot = screen.snapshotScreen();
                sink += shot.constData() == last.constData() || shot == last;
                last = shot;
            },
            [&] { blinker.step(); });
    };
    const double changedTopMs = changing(QPoint(0, 0));
    const double changedBottomMs = changing(QPoint(w - 8, h - 8));

    std::printf("screen %dx%d, %s, %d iterations, median ms per call\n", w, h,
                raw.usesSharedMemory() ? "MIT-SHM" : "GetImage", iterations);
    auto row = [&](const char* name, double ms) {
        std::printf("  %-46s %8.3f  %5.2f x floor\n", name, ms, ms / floorMs);
    };
    row("floor: shm GetImage + memcmp equal frames", floorMs);
    row("  shm GetImage (reused segment)", grabMs);
    row("  memcmp of two equal frames", memcmpMs);
    row("  memcpy of one frame", memcpyMs);
    row("shm GetImage + memcmp with the previous frame", grabCompareMs);
    row("snapshotScreen, still screen", snapshotMs);
    row("snapshot + compare bytes, still screen", changeTestMs);
    row("snapshot + equal-data check, still screen", pointerFirstMs);
    row("snapshot + change test, change at the top", changedTopMs);
    row("snapshot + change test, change at the bottom", changedBottomMs);
    return sink == 42 ? 1 : 0;
}

// The frame tick's cost on a real X display, and a recording soak.
//
//   bench_tick [--iterations N] [--memory-screen]
//       The whole screen as the capture area, both watermarks on ("居中", so
//       the whole image watermark is drawn). Prints the median and 90th
//       percentile of: the floor (snapshotScreen + comparing it with the
//       previous one), an unchanged tick, a changed tick (the change in the
//       last byte, so the comparison runs to the end) with an encoder that
//       drops the frames, and a changed tick with the real encoder, ticks
//       50 ms apart. With --memory-screen the snapshots come from a still
//       picture in memory instead of the X server.
//
//   bench_tick --soak SECONDS [--interval MS] [--full-change [--detailed]] [--keep PATH]
//              [--no-watermarks]
//       A real recording through the recording timer with the real encoder,
//       the whole screen as the area, while a second process (this program
//       with --animate) repaints a window and moves the pointer. With
//       --full-change the window covers the whole screen and every pixel
//       changes between ticks (a flat colour and a moving bar, or with
//       --detailed a scrolling gradient under text). Prints how
//       late the ticks came (a gap above two intervals is a tick late by
//       more than one), how long they took, the encoder's backlog, the
//       resident memory (sampled each second, the peak, what it is made of
//       every 10 s and at the stop, and how often free memory went back to
//       the system), how long the start took with the first ticks' times
//       and when the first frame was encoded, the time to write the file
//       after the stop, the frames the file keeps with its longest picture,
//       the frames per second and the CPU time per frame (the process's, the
//       GUI thread's). --keep PATH keeps the file, and with --detailed what
//       the animator showed when (PATH.shown, PATH.shown.png) for
//       bench/psnr_over_time.py (--no-watermarks records the screen as it
//       is, without the two watermarks the soak draws otherwise). On a
//       Wayland session (scripts/wayland-session.sh) the screen comes
//       through the portal: bench/wayland_vs_x11.sh runs both side by side.
//
// Run it under an X server, pinned to cores as wanted, e.g.
//   taskset -c 0,1 ./build-release/bench/bench_tick --soak 60
// (scripts/desktop.sh makes a screen of TAMROW_DESKTOP_SIZE, e.g. 3840x2160).
#include "app/startup.h"
#include "app/wiring.h"
#include "core/app_context.h"
#include "core/recorder_state.h"
#include "platform/allocator_tuning.h"
#include "platform/platform.h"
#include "recording/frame_tick.h"
#include "recording/recording_control.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>
#include <map>
#include <sys/resource.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Stats {
    double median = 0, p90 = 0, p99 = 0, max = 0;
};

Stats statsOf(std::vector<double> values)
{
    Stats s;
    if (values.empty())
        return s;
    std::sort(values.begin(), values.end());
    const auto at = [&](double q) { return values[size_t(q * double(values.size() - 1) + 0.5)]; };
    s.median = at(0.5);
    s.p90 = at(0.9);
    s.p99 = at(0.99);
    s.max = values.back();
    return s;
}

// Counts the frames and drops them: the tick's own cost without encoding.
class DroppingEncoder : public GifEncoder {
public:
    void reset() override {}
    void close() override {}
    void begin(const GifInfo&) override { frames_ = 0; }
    bool addFrame(const FrameInfo&, const Picture&) override
    {
        ++frames_;
        return true;
    }
    bool writeFile(const QString&) override { return false; }
    std::optional<Failure> writeFailure() const override { return Failure{}; }
    int framesAdded() const override { return frames_; }
    int framesEncoded() const override { return frames_; }
    bool failed() const override { return false; }
    std::optional<Failure> workFailure() const override { return std::nullopt; }

private:
    int frames_ = 0;
};

QString writeWatermarkImage(const QTemporaryDir& dir)
{
    QImage image(256, 256, QImage::Format_ARGB32);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            image.setPixel(x, y, qRgba(x, y, 255 - x, 200));
    const QString path = dir.filePath(QStringLiteral("mark.png"));
    image.save(path, "PNG");
    return path;
}

void useBothWatermarks(RecorderState& st, const QString& imagePath)
{
    st.textWatermarkOn = 1;
    st.watermarkText = QStringLiteral("Tamrow 水印 2024");
    st.watermarkFontName = QStringLiteral("WenQuanYi Micro Hei");
    st.watermarkFontSize = 24;
    st.watermarkFontBold = 1;
    st.watermarkTextColour = 0x0000FFFF;
    st.imageWatermarkOn = 1;
    st.watermarkImagePath = imagePath;
    st.watermarkPosition = QStringLiteral("居中");
}

// Makes the next tick a change found only at the last byte of the screen,
// so that its comparison runs over the whole snapshot.
void changeLastByte(RecorderState& st)
{
    QByteArray last = st.lastScreen;
    last.detach();
    if (!last.isEmpty())
        last[last.size() - 1] = char(~last[last.size() - 1]);
    st.lastScreen = last;
}

// A still 1920 x 1080 screen held in memory: the tick's own cost without
// the X server's.
class MemoryScreen : public ScreenService {
public:
    MemoryScreen() : image_(1920, 1080, QImage::Format_RGB32)
    {
        for (int y = 0; y < image_.height(); ++y)
            for (int x = 0; x < image_.width(); ++x)
                image_.setPixel(x, y, qRgb(x % 256, y % 256, (x ^ y) % 256));
    }
    int screenWidth() override { return image_.width(); }
    int screenHeight() override { return image_.height(); }
    int mouseX() override { return 500; }
    int mouseY() override { return 400; }
    Picture snapshotScreen() override { return picture::encode(image_); }
    Picture snapshotRect(const CaptureRect&, int) override { return {}; }
    WindowHandle windowUnderMouse() override { return 0; }
    bool getWindowRect(WindowHandle, CaptureRect&) override { return false; }
    bool setWindowAlpha(WindowHandle, int) override { return false; }
    bool captureMouse(WindowHandle) override { return false; }
    bool releaseMouse() override { return false; }
    bool captureKeyboard(WindowHandle) override { return false; }
    bool releaseKeyboard() override { return false; }

private:
    QImage image_;
};

MemoryScreen* memoryScreen = nullptr; // set by --memory-screen

Platform chosenPlatform(Platform platform)
{
    if (memoryScreen)
        platform.screen = memoryScreen;
    return platform;
}

// A program context on the native platform; the main window stays hidden.
struct Rig {
    explicit Rig(std::unique_ptr<GifEncoder> encoder)
        : native(makeNativePlatform()), state(initRecorderState(std::move(encoder))),
          app(*state, chosenPlatform(native->services()), main)
    {
    }
    ~Rig() { releaseRecorderState(state); }

    void startFullScreen(int intervalMs)
    {
        ScreenService& screen = *app.platform.screen;
        state->captureRect = CaptureRect{0, 0, screen.screenWidth(), screen.screenHeight()};
        state->hasUnsavedRecording = 0;
        main.编辑框_帧间隔->setText(QString::number(intervalMs));
        startRecording(app);
    }

    std::unique_ptr<NativePlatform> native;
    MainWindow main;
    std::unique_ptr<RecorderState> state;
    AppContext app;
};

int runMicro(int iterations)
{
    QTemporaryDir dir;
    const QString imagePath = writeWatermarkImage(dir);

    Rig rig(std::make_unique<DroppingEncoder>());
    ScreenService& screen = *rig.app.platform.screen;
    std::printf("screen %dx%d, %d iterations\n", screen.screenWidth(), screen.screenHeight(), iterations);

    useBothWatermarks(*rig.state, imagePath);
    rig.startFullScreen(50);
    rig.main.时钟_录制->setIntervalMs(0); // ticks are run by hand below
    onRecordingTick(rig.app);             // the first frame

    // The floor (what every tick must do whatever the code: take the
    // snapshot and compare it with the last one) and the unchanged tick,
    // measured in turns in the same state.
    std::vector<double> floor, unchanged;
    const int framesBefore = rig.state->frameCount;
    for (int i = 0; i < iterations; ++i) {
        auto t0 = Clock::now();
        Picture shot = screen.snapshotScreen();
        const QByteArray& last = rig.state->lastScreen;
        const bool same =
            shot.size() == last.size() && std::memcmp(shot.constData(), last.constData(), size_t(shot.size())) == 0;
        shot.clear();
        floor.push_back(msSince(t0));
        if (!same)
            std::printf("  (the screen changed during the floor measurement)\n");

        t0 = Clock::now();
        onRecordingTick(rig.app);
        unchanged.push_back(msSince(t0));
    }
    const int unexpectedFrames = rig.state->frameCount - framesBefore;

    std::vector<double> changed;
    for (int i = 0; i < iterations; ++i) {
        changeLastByte(*rig.state);
        const int frames = rig.state->frameCount;
        const auto t0 = Clock::now();
        onRecordingTick(rig.app);
        changed.push_back(msSince(t0));
        if (rig.state->frameCount != frames + 1)
            std::printf("  (a changed tick added no frame)\n");
    }

    // The same with the real encoder working in the background.
    std::vector<double> encoded;
    {
        Rig real(makeGifEncoder());
        useBothWatermarks(*real.state, imagePath);
        real.startFullScreen(50);
        real.main.时钟_录制->setIntervalMs(0);
        onRecordingTick(real.app);
        const int count = std::min(iterations, 100);
        for (int i = 0; i < count; ++i) {
            QThread::msleep(50);
            changeLastByte(*real.state);
            const auto t0 = Clock::now();
            onRecordingTick(real.app);
            encoded.push_back(msSince(t0));
        }
    }

    const Stats f = statsOf(floor), u = statsOf(unchanged), c = statsOf(changed), e = statsOf(encoded);
    std::printf("%-46s %8s %8s %8s\n", "", "median", "p90", "x floor");
    std::printf("%-46s %8.2f %8.2f %8s\n", "floor: snapshotScreen + memcmp (ms)", f.median, f.p90, "1.00");
    std::printf("%-46s %8.2f %8.2f %8.2f\n", "unchanged tick (ms)", u.median, u.p90, u.median / f.median);
    std::printf("%-46s %8.2f %8.2f %8.2f\n", "changed tick, both watermarks (ms)", c.median, c.p90,
                c.median / f.median);
    std::printf("%-46s %8.2f %8.2f %8.2f\n", "  the same, real encoder, ticks 50 ms apart", e.median, e.p90,
                e.median / f.median);
    if (unexpectedFrames != 0)
        std::printf("warning: %d unchanged ticks added a frame (the screen was not still)\n", unexpectedFrames);
    return 0;
}

// The second process of the soak: a window whose content changes all the
// time and a pointer that moves in a circle.
class AnimatedWindow : public QWidget {
public:
    int step = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor::fromHsv((step * 3) % 360, 120, 230));
        p.fillRect((step * 8) % width(), 0, 40, height(), Qt::black);
        p.drawText(20, 40, QString::number(step));
    }
};

// A frameless window over the whole screen whose every pixel changes each
// step: a flat colour with a moving bar, or (detailed) a scrolling colour
// gradient under a grid of text, which is far harder to encode.
class FullChangeWindow : public QWidget {
public:
    explicit FullChangeWindow(QSize size) : pattern_(size.width() + kPeriod, size.height(), QImage::Format_RGB32)
    {
        for (int y = 0; y < pattern_.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(pattern_.scanLine(y));
            for (int x = 0; x < pattern_.width(); ++x)
                line[x] = qRgb((x * 255) / kPeriod % 256, (y / 3) % 256, ((x + y) / 5) % 256);
        }
        QPainter p(&pattern_);
        for (int y = 20; y < pattern_.height(); y += 40)
            for (int x = 0; x < pattern_.width(); x += 160)
                p.drawText(x, y, QStringLiteral("tick %1,%2").arg(x).arg(y));
    }
    int step = 0;
    bool detailed = false; // else a flat colour that changes and a moving bar
    // With --shown PATH: each paint's time on the monotonic clock and the
    // pattern's offset, one line each (the pattern itself in PATH.png), so
    // that what the screen showed when can be compared with a recording.
    std::FILE* shownLog = nullptr;
    void saveShown(const QString& path)
    {
        pattern_.save(path + QStringLiteral(".png"));
        shownLog = std::fopen(path.toLocal8Bit().constData(), "w");
        if (shownLog)
            std::setvbuf(shownLog, nullptr, _IOLBF, 0);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        if (detailed) {
            p.drawImage(0, 0, pattern_, (step * 7) % kPeriod, 0, width(), height());
            if (shownLog)
                std::fprintf(shownLog, "%.1f %d\n",
                             std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count(),
                             (step * 7) % kPeriod);
            return;
        }
        // A new flat colour each step and a black bar that moves.
        p.fillRect(rect(), QColor::fromHsv((step * 3) % 360, 120, 230));
        p.fillRect((step * 16) % width(), 0, 80, height(), Qt::black);
        p.drawText(20, 40, QString::number(step));
    }

private:
    static constexpr int kPeriod = 512;
    QImage pattern_;
};

int runAnimator(bool fullChange, bool detailed, const QString& shownPath)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    AnimatedWindow small;
    FullChangeWindow full(screen.size());
    if (!shownPath.isEmpty())
        full.saveShown(shownPath);
    QWidget& window = fullChange ? static_cast<QWidget&>(full) : small;
    int& step = fullChange ? full.step : small.step;
    full.detailed = detailed;
    window.setWindowTitle(QStringLiteral("bench animation"));
    if (fullChange) {
        window.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        window.setGeometry(screen);
    } else {
        window.setGeometry(200, 150, 640, 480);
    }
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &window, [&] {
        ++step;
        window.update();
        const double angle = step * 0.05;
        QCursor::setPos(screen.center().x() + int(300 * std::cos(angle)),
                        screen.center().y() + int(200 * std::sin(angle)));
    });
    timer.start(30);
    window.show();
    return QApplication::exec();
}

// A line of /proc/self/status in MiB ("VmRSS", "VmHWM"); -1 where there is none.
double statusMiB(const char* key)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

// How a GIF file plays: its frames and their delays.
struct PlayedFile {
    double seconds = -1; // the sum of the delays; negative when the file cannot be walked
    int frames = 0;      // graphic controls
    double longestSeconds = 0;
};

PlayedFile playedFile(const QString& path)
{
    PlayedFile played;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return played;
    const QByteArray bytes = file.readAll();
    auto at = [&](qsizetype i) { return i < bytes.size() ? quint8(bytes[i]) : 0; };
    auto colourTable = [](quint8 flags) { return (flags & 0x80) ? 3 * (2 << (flags & 7)) : 0; };
    auto skipSubBlocks = [&](qsizetype i) {
        while (i < bytes.size() && at(i) != 0)
            i += 1 + at(i);
        return i + 1;
    };
    qsizetype i = 13 + colourTable(at(10));
    long delayCs = 0;
    while (i < bytes.size()) {
        const quint8 kind = at(i);
        if (kind == 0x3B) {
            played.seconds = delayCs / 100.0;
            return played;
        }
        if (kind == 0x21) {
            if (at(i + 1) == 0xF9) {
                const int delay = at(i + 4) | (at(i + 5) << 8);
                delayCs += delay;
                played.frames += 1;
                played.longestSeconds = std::max(played.longestSeconds, delay / 100.0);
            }
            i = skipSubBlocks(i + 2);
        } else if (kind == 0x2C) {
            i = skipSubBlocks(i + 10 + colourTable(at(i + 9)) + 1);
        } else {
            return played;
        }
    }
    return played;
}

// CPU seconds (user and system) of the whole process or of the calling thread.
double cpuSeconds(int who)
{
    rusage usage{};
    if (getrusage(who, &usage) != 0)
        return -1;
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// CPU seconds of each thread of the process, summed by thread name.
std::map<QString, double> threadCpuByName()
{
    std::map<QString, double> byName;
    const double hz = double(sysconf(_SC_CLK_TCK));
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(task));
        if (!comm.open(QIODevice::ReadOnly) || !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 12)
            byName[QString::fromUtf8(comm.readAll().trimmed())] += (fields[11].toDouble() + fields[12].toDouble()) / hz;
    }
    return byName;
}

// What the resident memory is made of at one moment.
struct MemoryBreakdown {
    int second = 0;
    int frames = 0;
    double resident = 0, anon = 0, shmem = 0;
    double heapUsed = -1, heapFree = -1, mapped = -1;
    int arenas = -1;
};

MemoryBreakdown memoryBreakdown(int second, int frames)
{
    MemoryBreakdown m;
    m.second = second;
    m.frames = frames;
    m.resident = statusMiB("VmRSS");
    m.anon = statusMiB("RssAnon");
    m.shmem = statusMiB("RssShmem");
#if defined(__GLIBC__)
    const struct mallinfo2 heap = mallinfo2();
    m.heapUsed = double(heap.uordblks + heap.hblkhd) / (1 << 20);
    m.heapFree = double(heap.fordblks) / (1 << 20);
    m.mapped = double(heap.hblkhd) / (1 << 20);
    // The number of arenas: one <heap> element each in malloc_info's report.
    char* text = nullptr;
    size_t length = 0;
    if (FILE* out = open_memstream(&text, &length)) {
        malloc_info(0, out);
        std::fclose(out);
        m.arenas = int(QByteArray(text, qsizetype(length)).count("<heap nr="));
        std::free(text);
    }
#endif
    return m;
}

int runSoak(int seconds, int intervalMs, bool fullChange, bool detailed, const QString& keepPath, bool watermarks)
{
    QTemporaryDir dir;
    const QString imagePath = writeWatermarkImage(dir);

    QProcess animator;
    QStringList animatorArgs{QStringLiteral("--animate")};
    if (fullChange)
        animatorArgs << QStringLiteral("--full-change");
    if (detailed)
        animatorArgs << QStringLiteral("--detailed");
    if (!keepPath.isEmpty() && detailed)
        animatorArgs << QStringLiteral("--shown") << keepPath + QStringLiteral(".shown");
    animator.start(QCoreApplication::applicationFilePath(), animatorArgs);
    animator.waitForStarted();
    QThread::msleep(fullChange ? 2000 : 800);
    const double rssBefore = statusMiB("VmRSS");

    Rig rig(makeGifEncoder());
    bindMainWindow(rig.app);
    if (watermarks)
        useBothWatermarks(*rig.state, imagePath);

    std::vector<double> gaps, durations;
    int maxBacklog = 0;
    Clock::time_point lastStart{};
    Clock::time_point tickStart{};
    Clock::time_point firstTick{};
    Clock::time_point recordingStart{};
    double firstPictureMs = -1;
    double firstEncodedMs = -1; // when the first frame was seen encoded
    // Connected around the tick handler that bindMainWindow connected.
    QObject::disconnect(rig.main.时钟_录制, &IntervalTimer::tick, nullptr, nullptr);
    QObject::connect(rig.main.时钟_录制, &IntervalTimer::tick, &rig.main, [&] {
        tickStart = Clock::now();
        if (lastStart == Clock::time_point{})
            firstTick = tickStart;
        else
            gaps.push_back(std::chrono::duration<double, std::milli>(tickStart - lastStart).count());
        lastStart = tickStart;
        onRecordingTick(rig.app);
        durations.push_back(msSince(tickStart));
        // The first tick that found a picture (a pushing screen may still be
        // waiting for the desktop's first one).
        if (firstPictureMs < 0 && rig.state->frameCount > 0)
            firstPictureMs = msSince(recordingStart);
        maxBacklog = std::max(maxBacklog, rig.state->gif->framesAdded() - rig.state->gif->framesEncoded());
        if (firstEncodedMs < 0 && rig.state->gif->framesEncoded() > 0)
            firstEncodedMs = msSince(recordingStart);
    });

    // Resident memory each second of the recording, and every tenth second
    // what it is made of.
    std::vector<double> rssSamples;
    std::vector<MemoryBreakdown> breakdowns;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, &rig.main, [&] {
        rssSamples.push_back(statusMiB("VmRSS"));
        if (rssSamples.size() % 10 == 0)
            breakdowns.push_back(memoryBreakdown(int(rssSamples.size()), rig.state->gif->framesAdded()));
    });
    sampler.start(1000);

    double recordedMs = 0;
    // CPU from the start to the stop: the whole process (the stream's and
    // the encoder's threads too) and the GUI thread that runs the ticks.
    const double processCpuStart = cpuSeconds(RUSAGE_SELF), guiCpuStart = cpuSeconds(RUSAGE_THREAD);
    double processCpu = 0, guiCpu = 0;
    const std::map<QString, double> threadsAtStart = threadCpuByName();
    std::map<QString, double> threadsAtStop;
    recordingStart = Clock::now();
    const double startedAtMs = std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
    rig.startFullScreen(intervalMs);
    const double startMs = msSince(recordingStart);
    QTimer::singleShot(seconds * 1000, &rig.main, [&] {
        stopRecording(rig.app);
        recordedMs = msSince(recordingStart);
        processCpu = cpuSeconds(RUSAGE_SELF) - processCpuStart;
        guiCpu = cpuSeconds(RUSAGE_THREAD) - guiCpuStart;
        threadsAtStop = threadCpuByName();
        QCoreApplication::exit(0); // quit() would ask the main window to close, which it refuses
    });
    QApplication::exec();

    // What the resident memory is made of at the stop, before the file is
    // written: private memory, shared memory (the capture segments) and,
    // inside the private part, what the allocator keeps free for reuse.
    const double anonAtStop = statusMiB("RssAnon"), shmemAtStop = statusMiB("RssShmem");
    double heapUsed = -1, heapFree = -1;
#if defined(__GLIBC__)
    const struct mallinfo2 heap = mallinfo2();
    heapUsed = double(heap.uordblks + heap.hblkhd) / (1 << 20);
    heapFree = double(heap.fordblks) / (1 << 20);
#endif
    const int added = rig.state->gif->framesAdded();
    const int encodedAtStop = rig.state->gif->framesEncoded();
    const QString gifPath = dir.filePath(QStringLiteral("soak.gif"));
    const auto w0 = Clock::now();
    const bool written = rig.state->gif->writeFile(gifPath);
    const double writeMs = msSince(w0);
    if (!keepPath.isEmpty()) {
        QFile::remove(keepPath);
        QFile::copy(gifPath, keepPath);
    }

    animator.kill();
    animator.waitForFinished();

    sampler.stop();
    const double rssPeak = statusMiB("VmHWM");

    const Stats g = statsOf(gaps), d = statsOf(durations);
    const long late = std::count_if(gaps.begin(), gaps.end(), [&](double gap) { return gap > 2.0 * intervalMs; });
    std::printf("soak: %d s at %d ms, ticks %zu, frames %d (encoded at the stop: %d), max backlog %d frames\n", seconds,
                intervalMs, durations.size(), added, encodedAtStop, maxBacklog);
    std::printf("tick gap (ms)      median %.1f  p99 %.1f  max %.1f; gaps above 2 intervals: %ld\n", g.median, g.p99,
                g.max, late);
    std::printf(
        "frames per second %.1f; CPU per frame (ms): process %.2f, GUI thread %.2f (%.2f s and %.2f s in all)\n",
        added / (recordedMs / 1000.0), added > 0 ? processCpu * 1000.0 / added : 0.0,
        added > 0 ? guiCpu * 1000.0 / added : 0.0, processCpu, guiCpu);
    std::printf("CPU by thread during the recording (s):");
    for (const auto& [name, cpu] : threadsAtStop) {
        const auto before = threadsAtStart.find(name);
        const double spent = cpu - (before != threadsAtStart.end() ? before->second : 0.0);
        if (spent >= 0.01)
            std::printf(" %s %.2f", qPrintable(name), spent);
    }
    std::printf("\n");
    std::printf("tick duration (ms) median %.2f  p90 %.2f  p99 %.2f  max %.2f\n", d.median, d.p90, d.p99, d.max);
    // The first ticks touch buffers and capture memory for the first time.
    std::printf("start %.1f ms, first tick %.0f ms after it; first ticks (duration ms):", startMs,
                std::chrono::duration<double, std::milli>(firstTick - recordingStart).count() - startMs);
    for (size_t i = 0; i < std::min<size_t>(durations.size(), 6); ++i)
        std::printf(" %.1f", durations[i]);
    std::printf("; first frame encoded by %.0f ms", firstEncodedMs);
    std::printf("; first gaps (ms):");
    for (size_t i = 0; i < std::min<size_t>(gaps.size(), 6); ++i)
        std::printf(" %.0f", gaps[i]);
    std::printf("; first frame %.0f ms after the start's beginning\n", firstPictureMs);
    if (late > 0) {
        std::printf("late gaps (tick: gap ms):");
        for (size_t i = 0, shown = 0; i < gaps.size() && shown < 10; ++i)
            if (gaps[i] > 2.0 * intervalMs) {
                std::printf(" %zu: %.0f", i + 1, gaps[i]);
                ++shown;
            }
        std::printf("\n");
    }
    const PlayedFile played = playedFile(gifPath);
    std::printf("writeFile after the stop: %s in %.0f ms, %lld bytes, plays %.2f s of %.2f s recorded\n",
                written ? "written" : "FAILED", writeMs, qlonglong(QFileInfo(gifPath).size()), played.seconds,
                recordedMs / 1000.0);
    std::printf("file: %d frames kept of %zu ticks, longest picture %.2f s\n", played.frames, durations.size(),
                played.longestSeconds);
    if (!keepPath.isEmpty())
        std::printf("kept as %s; the recording started at %.1f ms on the monotonic clock\n", qPrintable(keepPath),
                    startedAtMs);
    std::printf("resident (MiB): before %.0f, peak %.0f; each second:", rssBefore, rssPeak);
    for (size_t i = 0; i < rssSamples.size(); ++i)
        std::printf(i % 5 == 0 ? " %.0f" : "", rssSamples[i]);
    std::printf(" (every 5th)\n");
    std::printf("resident by 10 s (MiB): second, frames added, resident, private, shared, allocator in use (of it "
                "mapped), free (resident or handed back), arenas\n");
    for (const MemoryBreakdown& m : breakdowns)
        std::printf("  %4d %6d %6.0f %6.0f %4.0f %6.0f (%5.0f) %6.0f %3d\n", m.second, m.frames, m.resident, m.anon,
                    m.shmem, m.heapUsed, m.mapped, m.heapFree, m.arenas);
    const FreeMemoryReleases releases = freeMemoryReleases();
    std::printf("free memory handed back %d times, %.0f ms in all; checks %.0f ms in all\n", releases.count,
                releases.milliseconds, releases.checkMilliseconds);
    std::printf("resident at the stop (MiB): private %.0f, shared %.0f; allocator: in use %.0f, free %.0f\n",
                anonAtStop, shmemAtStop, heapUsed, heapFree);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const QStringList args = QCoreApplication::arguments();
    const auto valueOf = [&](const char* name, int fallback) {
        const int i = int(args.indexOf(QString::fromLatin1(name)));
        return i >= 0 && i + 1 < args.size() ? args[i + 1].toInt() : fallback;
    };
    const bool fullChange = args.contains(QStringLiteral("--full-change"));
    if (args.contains(QStringLiteral("--animate")))
        return runAnimator(fullChange, args.contains(QStringLiteral("--detailed")),
                           args.indexOf(QStringLiteral("--shown")) >= 0
                               ? args.value(args.indexOf(QStringLiteral("--shown")) + 1)
                               : QString());
    MemoryScreen memory;
    if (args.contains(QStringLiteral("--memory-screen")))
        memoryScreen = &memory;
    if (args.contains(QStringLiteral("--soak")))
        return runSoak(
            valueOf("--soak", 60), valueOf("--interval", 50), fullChange, args.contains(QStringLiteral("--detailed")),
            args.indexOf(QStringLiteral("--keep")) >= 0 ? args.value(args.indexOf(QStringLiteral("--keep")) + 1)
                                                        : QString(),
            !args.contains(QStringLiteral("--no-watermarks")));
    return runMicro(valueOf("--iterations", 200));
}

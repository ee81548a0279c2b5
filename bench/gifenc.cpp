// gifenc: feeds a folder of PNG frames through the encoder as a recording
// does, and reports how long the encoder took and how large the file is.
//
//   bench_gifenc FRAMES_DIR DELAYS_FILE OUT.gif [--threads N] [--loop 0|1] [--repeat N] [--stream]
//                [--cycle N] [--size WxH] [--memory-mib M] [--queue-mib Q] [--blocks]
//   bench_gifenc SEQ_DIR OUT.gif [...]      (SEQ_DIR/frames/NNNN.png, SEQ_DIR/delays.txt)
//
// --blocks prints where the file's bytes go: one line per image block (its
// delay, rectangle, colour table and image data bytes), then the totals.
//
// --cycle N plays the sequence N times over (a long recording from a short
// sequence), --size scales every frame, --memory-mib sets how many encoded
// bytes the encoder holds in memory before spilling, --queue-mib how many
// bytes of raw frames may wait to be encoded. The resident memory is printed
// before the first frame, at its peak, and at each tenth of the frames added;
// the spill is the size of the encoder's temporary file before writeFile.
//
// By default the frames are decoded before the clock starts, so the times
// are the encoder's alone: from the first addFrame to the end of writeFile.
// With --stream the PNGs are decoded while the encoder runs, and the clock
// covers the decoding too, as a tool reading PNG files would spend it: as
// many frames ahead as the process has cores, each on a thread of its own,
// handed to addFrame in order.
#include "gif/encoder.h"
#include "gif/worker_threads.h"
#include "platform/picture.h"
#include "platform/qt/picture_frame.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <deque>
#include <future>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double, std::milli>(end - start).count();
}

struct Options {
    QString framesDir;
    QString delaysFile;
    QString outPath;
    int threads = 0;
    int loop = 1;
    int repeat = 1;
    bool stream = false;
    int cycle = 1;
    QSize size;
    int memoryMib = 0; // 0: the encoder's default
    bool blocks = false;
    int queueMib = 0; // 0: the encoder's default
};

// The process's resident memory now and at its peak, in MB.
double residentMb()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1e6;
}

double peakResidentMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) * 1024.0 / 1e6;
}

int usage()
{
    std::fprintf(
        stderr,
        "usage: bench_gifenc FRAMES_DIR DELAYS_FILE OUT.gif [--threads N] [--loop 0|1] [--repeat N] [--stream]\n"
        "                    [--cycle N] [--size WxH] [--memory-mib M] [--queue-mib Q] [--blocks]\n"
        "       bench_gifenc SEQ_DIR OUT.gif [same options]\n");
    return 2;
}

bool parse(const QStringList& args, Options& options)
{
    QStringList positional;
    for (int i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        if ((arg == QLatin1String("--threads") || arg == QLatin1String("--loop") || arg == QLatin1String("--repeat")
             || arg == QLatin1String("--cycle") || arg == QLatin1String("--memory-mib")
             || arg == QLatin1String("--queue-mib"))
            && i + 1 < args.size()) {
            bool ok = false;
            const int value = args[++i].toInt(&ok);
            if (!ok)
                return false;
            (arg == QLatin1String("--threads")      ? options.threads
             : arg == QLatin1String("--loop")       ? options.loop
             : arg == QLatin1String("--cycle")      ? options.cycle
             : arg == QLatin1String("--memory-mib") ? options.memoryMib
             : arg == QLatin1String("--queue-mib")  ? options.queueMib
                                                    : options.repeat) = value;
        } else if (arg == QLatin1String("--size") && i + 1 < args.size()) {
            const QStringList wh = args[++i].split(QLatin1Char('x'));
            if (wh.size() != 2)
                return false;
            options.size = QSize(wh[0].toInt(), wh[1].toInt());
            if (options.size.isEmpty())
                return false;
        } else if (arg == QLatin1String("--stream")) {
            options.stream = true;
        } else if (arg == QLatin1String("--blocks")) {
            options.blocks = true;
        } else if (arg.startsWith(QLatin1String("--"))) {
            return false;
        } else {
            positional << arg;
        }
    }
    if (positional.size() == 3) {
        options.framesDir = positional[0];
        options.delaysFile = positional[1];
        options.outPath = positional[2];
    } else if (positional.size() == 2) {
        options.framesDir = positional[0] + QStringLiteral("/frames");
        options.delaysFile = positional[0] + QStringLiteral("/delays.txt");
        options.outPath = positional[1];
    } else {
        return false;
    }
    options.repeat = std::max(1, options.repeat);
    options.cycle = std::max(1, options.cycle);
    return true;
}

std::vector<int> readDelays(const QString& path)
{
    std::vector<int> delays;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return delays;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            delays.push_back(line.trimmed().toInt());
    return delays;
}

QString framePath(const QString& dir, size_t index)
{
    return QStringLiteral("%1/%2.png").arg(dir).arg(index, 4, 10, QLatin1Char('0'));
}

QSize g_size; // --size

Picture readFrame(const QString& dir, size_t index)
{
    QImage image = QImage(framePath(dir, index)).convertToFormat(QImage::Format_RGB32);
    if (g_size.isValid() && image.size() != g_size)
        image = image.scaled(g_size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return picture::encode(image);
}

// Decodes the frames of a run in order, a few ahead of the one asked for.
class FrameReader {
public:
    FrameReader(const QString& dir, size_t count, size_t frameCount)
        : dir_(dir), count_(count), frameCount_(frameCount), ahead_(size_t(gif::availableCores()))
    {
    }
    // Frame n of the run (n counts up from 0, frames repeat with --cycle).
    Picture take(size_t n)
    {
        while (next_ < frameCount_ && next_ <= n + ahead_) {
            const size_t i = next_++ % count_;
            pending_.push_back(std::async(std::launch::async, [this, i] { return readFrame(dir_, i); }));
        }
        Picture frame = pending_.front().get();
        pending_.pop_front();
        return frame;
    }

private:
    const QString dir_;
    const size_t count_;
    const size_t frameCount_;
    const size_t ahead_;
    size_t next_ = 0;
    std::deque<std::future<Picture>> pending_;
};

// Decodes frames 0000.png... in parallel, as Pictures in our format.
std::vector<Picture> readFrames(const QString& dir, size_t count)
{
    std::vector<Picture> frames(count);
    std::atomic<size_t> next{0};
    std::vector<std::thread> readers;
    const unsigned threads = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    for (unsigned t = 0; t < threads; ++t)
        readers.emplace_back([&] {
            for (size_t i = next++; i < count; i = next++)
                frames[i] = readFrame(dir, i);
        });
    for (auto& reader : readers)
        reader.join();
    return frames;
}

// Walks the written file block by block and prints where its bytes go.
bool printBlocks(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    const auto* d = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    const qsizetype n = bytes.size();
    auto u16 = [&](qsizetype at) { return at + 1 < n ? int(d[at]) | int(d[at + 1]) << 8 : 0; };
    // Skips data sub-blocks from `at`; returns the position after the terminator.
    auto skipSubBlocks = [&](qsizetype at) {
        while (at < n && d[at] != 0)
            at += d[at] + 1;
        return at + 1;
    };
    if (n < 13)
        return false;
    qsizetype at = 13;
    if (d[10] & 0x80)
        at += 3 * (2 << (d[10] & 7));
    const qsizetype head = at;
    qsizetype tables = 0, data = 0, extensions = 0;
    int delay = -1, index = 0;
    std::printf("  block  delay  x,y wxh              table     data\n");
    while (at < n) {
        if (d[at] == 0x21 && at + 1 < n) {
            const qsizetype start = at;
            if (d[at + 1] == 0xF9 && at + 5 < n)
                delay = u16(at + 4);
            at = skipSubBlocks(at + 2);
            extensions += at - start;
        } else if (d[at] == 0x2C && at + 9 < n) {
            const int x = u16(at + 1), y = u16(at + 3), w = u16(at + 5), h = u16(at + 7);
            const std::uint8_t flags = d[at + 9];
            at += 10;
            const int entries = flags & 0x80 ? 2 << (flags & 7) : 0;
            at += 3 * entries;
            tables += 3 * entries;
            const qsizetype start = at;
            at = skipSubBlocks(at + 1);
            data += at - start;
            const QString rect = QStringLiteral("%1,%2 %3x%4").arg(x).arg(y).arg(w).arg(h);
            const QString table = entries ? QStringLiteral("local %1").arg(entries) : QStringLiteral("global");
            std::printf("  %5d  %5d  %-20s %-9s %6lld\n", index++, delay, qPrintable(rect), qPrintable(table),
                        static_cast<long long>(at - start));
            delay = -1;
        } else {
            break; // the trailer
        }
    }
    std::printf("  %d blocks: header and global table %lld, local tables %lld, image data %lld, extensions %lld "
                "bytes\n",
                index, static_cast<long long>(head), static_cast<long long>(tables), static_cast<long long>(data),
                static_cast<long long>(extensions));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Options options;
    if (!parse(app.arguments(), options))
        return usage();

    g_size = options.size;
    const std::vector<int> delays = readDelays(options.delaysFile);
    if (delays.empty()) {
        std::fprintf(stderr, "no delays in %s\n", qPrintable(options.delaysFile));
        return 1;
    }
    const auto readStart = Clock::now();
    const std::vector<Picture> frames = options.stream ? std::vector<Picture>{readFrame(options.framesDir, 0)}
                                                       : readFrames(options.framesDir, delays.size());
    const double readMs = msSince(readStart, Clock::now());
    for (size_t i = 0; i < frames.size(); ++i)
        if (picture::width(frames[i]) == 0) {
            std::fprintf(stderr, "cannot read frame %zu in %s\n", i, qPrintable(options.framesDir));
            return 1;
        }

    GifInfo info;
    info.width = std::uint16_t(picture::width(frames[0]));
    info.height = std::uint16_t(picture::height(frames[0]));
    info.loop = options.loop;
    info.comment = QStringLiteral("by varnokel");

    GifEncoderOptions encoderOptions;
    encoderOptions.threads = options.threads;
    if (options.memoryMib > 0)
        encoderOptions.encodedMemoryBytes = std::int64_t(options.memoryMib) << 20;
    if (options.queueMib > 0)
        encoderOptions.rawQueueBytes = std::int64_t(options.queueMib) << 20;
    std::vector<double> residentAtTenths;
    qint64 spillBytes = 0, heldBytes = 0;
    const double residentBefore = residentMb();
    const size_t frameCount = delays.size() * size_t(options.cycle);

    std::vector<double> totals;
    std::vector<double> writes;
    std::vector<double> cpus;
    for (int run = 0; run < options.repeat; ++run) {
        // The recorder's GifEncoder is this encoder reading Pictures in place.
        auto encoder = std::make_unique<gif::Encoder>(encoderOptions);
        encoder->reset();
        encoder->close();
        encoder->begin(info);
        FrameInfo frameInfo;
        FrameReader reader(options.framesDir, delays.size(), frameCount);
        const std::clock_t cpuStart = std::clock();
        const auto start = Clock::now();
        for (size_t n = 0; n < frameCount; ++n) {
            const size_t i = n % delays.size();
            frameInfo.delay = std::uint16_t(delays[i]);
            const Picture frame = options.stream ? reader.take(n) : frames[i];
            if (!encoder->addFrame(frameInfo, rawFrameFromPicture(frame))) {
                std::fprintf(stderr, "frame %zu refused\n", i);
                return 1;
            }
            if (run == 0 && frameCount >= 10 && (n + 1) % (frameCount / 10) == 0)
                residentAtTenths.push_back(residentMb());
        }
        // Wait for the workers, to time writeFile on its own as a save after
        // the recording does.
        encoder->endFrames();
        while (encoder->framesEncoded() < encoder->framesAdded())
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        const auto encoded = Clock::now();
        spillBytes = encoder->spilledBytes();
        heldBytes = encoder->encodedMemoryBytes();
        if (!encoder->writeFile(options.outPath)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(options.outPath));
            return 1;
        }
        const auto end = Clock::now();
        totals.push_back(msSince(start, end));
        cpus.push_back(1000.0 * double(std::clock() - cpuStart) / CLOCKS_PER_SEC);
        writes.push_back(msSince(encoded, end));
    }
    std::sort(totals.begin(), totals.end());
    std::sort(writes.begin(), writes.end());
    std::sort(cpus.begin(), cpus.end());

    const qint64 size = QFileInfo(options.outPath).size();
    std::printf("%s: %zu frames %dx%d, %d threads\n", qPrintable(options.outPath), frameCount, info.width, info.height,
                options.threads);
    if (options.stream) {
        std::printf("  wall, decoding and encoding, to writeFile end: %.1f ms (median of %d)\n",
                    totals[totals.size() / 2], options.repeat);
    } else {
        std::printf("  png decode (not timed): %.0f ms\n", readMs);
        std::printf("  wall, first addFrame to writeFile end: %.1f ms (median of %d)\n", totals[totals.size() / 2],
                    options.repeat);
    }
    std::printf("  cpu time of all threads over that span: %.0f ms\n", cpus[cpus.size() / 2]);
    std::printf("  writeFile once encoded: %.2f ms\n", writes[writes.size() / 2]);
    std::printf("  size: %lld bytes (%.3f MB)\n", static_cast<long long>(size), double(size) / 1e6);
    std::printf("  resident memory: %.0f MB before the first frame, %.0f MB at the peak\n", residentBefore,
                peakResidentMb());
    if (options.blocks && !printBlocks(options.outPath)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(options.outPath));
        return 1;
    }
    if (!residentAtTenths.empty()) {
        std::printf("  resident memory (MB) after each tenth of the frames:");
        for (const double mb : residentAtTenths)
            std::printf(" %.0f", mb);
        std::printf("\n");
    }
    std::printf("  encoded frames: %.1f MB in memory, %.1f MB spilled to the temporary file\n", double(heldBytes) / 1e6,
                double(spillBytes) / 1e6);
    return 0;
}

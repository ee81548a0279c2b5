// edit: the re-encoder of the review (gif::editGif) on its own.
//
//   bench_edit quality SEQ_DIR OUT_DIR    encodes SEQ_DIR/frames/*.png with
//        SEQ_DIR/delays.txt as a recording does (OUT_DIR/recorded.gif), then
//        writes it again at each quality step (OUT_DIR/qN.gif): bytes and
//        time per step. Measure each against the frames with the corpus's
//        measure.py.
//   bench_edit explore IN.gif OUT.gif LEVEL RUN
//        IN.gif written again through a quality filter of those settings
//        (gif::QualityStep), to try settings out before they become a step.
//   bench_edit record OUT.gif [--seconds S] [--size WxH] [--fps F]
//        a synthetic screen recording (typing, a moving pointer, a scrolling
//        band), encoded as the program does, and the time its save takes
//        (Encoder::writeFile of the frames held, what F4 does).
//   bench_edit save IN.gif OUT.gif [--from S] [--to S] [--scale P] [--quality Q] [--max-bytes N]
//        one editGif: its time and the process's peak resident memory.
#include "gif/encoder.h"
#include "gif/gif_edit.h"
#include "gif/gif_reader.h"
#include "gif/quality_filter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QThread>

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

long peakRssKib()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

QString option(const QStringList& args, const QString& name, const QString& fallback)
{
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
}

int quality(const QString& seq, const QString& outDir)
{
    QFile delays(seq + QStringLiteral("/delays.txt"));
    if (!delays.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(delays.fileName()));
        return 1;
    }
    QDir().mkpath(outDir);
    const QString recorded = outDir + QStringLiteral("/recorded.gif");
    {
        gif::Encoder encoder;
        int index = 0;
        for (const QByteArray& line : delays.readAll().split('\n')) {
            if (line.trimmed().isEmpty())
                continue;
            const QImage frame(QStringLiteral("%1/frames/%2.png").arg(seq).arg(index++, 4, 10, QLatin1Char('0')));
            if (index == 1)
                encoder.begin({std::uint16_t(frame.width()), std::uint16_t(frame.height()), 1, {}});
            encoder.addFrame({std::uint16_t(line.trimmed().toInt())},
                             gif::rawFrameFromImage(frame.convertToFormat(QImage::Format_RGB32)));
        }
        if (!encoder.writeFile(recorded))
            return 1;
    }
    std::printf("recorded %lld bytes\n", qlonglong(QFileInfo(recorded).size()));
    for (int q = 0; q < gif::kQualitySteps; ++q) {
        gif::GifEdit edit;
        edit.quality = q;
        edit.fromCs = 0;
        edit.toCs = -1;
        // Quality 0 with no other edit copies the file: cutting its last
        // hundredth makes it a real re-encode at the exact step.
        if (q == 0) {
            int total = 0;
            for (const int delay : gif::readTimeline(recorded).delaysCs)
                total += delay;
            edit.cuts.push_back({total - 1, total});
        }
        const auto start = Clock::now();
        const gif::EditResult result = gif::editGif(recorded, edit, QStringLiteral("%1/q%2.gif").arg(outDir).arg(q));
        std::printf("q%d %s %lld bytes %.0f ms\n", q, result.ok ? "ok" : qPrintable(result.error),
                    qlonglong(result.bytes), msSince(start));
    }
    return 0;
}

// A quality step's settings tried out: LEVEL RUN as in gif::QualityStep.
int explore(const QString& in, const QString& out, const QStringList& args)
{
    const gif::QualityStep step{args.value(4).toInt(), args.value(5).toInt()};
    gif::GifReader reader;
    if (!reader.open(in))
        return 1;
    const gif::QualityFilter filter(step);
    gif::Encoder encoder;
    encoder.begin({std::uint16_t(reader.size().width()), std::uint16_t(reader.size().height()), 1, {}});
    const auto start = Clock::now();
    while (reader.next() == gif::GifReader::Step::Frame)
        encoder.addFrame({std::uint16_t(reader.delayCs())}, gif::rawFrameFromImage(filter.apply(reader.canvas())));
    if (!encoder.writeFile(out))
        return 1;
    std::printf("level %d run %d: %lld bytes %.0f ms\n", step.levelStep, step.runTolerance,
                qlonglong(QFileInfo(out).size()), msSince(start));
    return 0;
}

int record(const QString& out, const QStringList& args)
{
    const double seconds = option(args, QStringLiteral("--seconds"), QStringLiteral("60")).toDouble();
    const QStringList size =
        option(args, QStringLiteral("--size"), QStringLiteral("1920x1080")).split(QLatin1Char('x'));
    const int fps = option(args, QStringLiteral("--fps"), QStringLiteral("10")).toInt();
    const int width = size.value(0).toInt();
    const int height = size.value(1).toInt();
    const int frames = int(seconds * fps);
    gif::Encoder encoder;
    encoder.begin({std::uint16_t(width), std::uint16_t(height), 1, {}});
    QImage screen(width, height, QImage::Format_RGB32);
    screen.fill(QColor(236, 236, 236));
    const auto start = Clock::now();
    for (int i = 0; i < frames; ++i) {
        QImage frame = screen;
        {
            QPainter p(&screen);
            // typing: one more "character" a frame in a text area
            const int perLine = (width - 200) / 12;
            const int line = (i / perLine) % ((height - 300) / 24);
            const int column = i % perLine;
            p.fillRect(100 + column * 12, 100 + line * 24, 9, 16, QColor(30 + (i * 7) % 60, 30, 40));
        }
        frame = screen.copy();
        {
            QPainter p(&frame);
            // a scrolling band of soft colours
            for (int x = 0; x < width; x += 8)
                p.fillRect(x, height - 160, 8, 120, QColor::fromHsv((x / 8 + i * 3) % 360, 90, 200 + (x / 8) % 40));
            // the pointer
            const int px = int(width / 2 + std::cos(i / 15.0) * width / 3);
            const int py = int(height / 2 + std::sin(i / 11.0) * height / 4);
            p.fillRect(px, py, 12, 20, Qt::black);
            p.fillRect(px + 1, py + 1, 10, 18, Qt::white);
        }
        encoder.addFrame({std::uint16_t(100 / fps)}, gif::rawFrameFromImage(frame));
    }
    encoder.endFrames();
    const double recordMs = msSince(start);
    while (encoder.framesEncoded() < encoder.framesAdded())
        QThread::msleep(10);
    const auto saveStart = Clock::now();
    if (!encoder.writeFile(out))
        return 1;
    std::printf("recorded %d frames %dx%d in %.0f ms; save (writeFile) %.1f ms, %lld bytes\n", frames, width, height,
                recordMs, msSince(saveStart), qlonglong(QFileInfo(out).size()));
    return 0;
}

int save(const QString& in, const QString& out, const QStringList& args)
{
    gif::GifEdit edit;
    edit.fromCs = int(std::lround(option(args, QStringLiteral("--from"), QStringLiteral("0")).toDouble() * 100));
    const QString to = option(args, QStringLiteral("--to"), QString());
    edit.toCs = to.isEmpty() ? -1 : int(std::lround(to.toDouble() * 100));
    edit.scalePercent = option(args, QStringLiteral("--scale"), QStringLiteral("100")).toInt();
    edit.quality = option(args, QStringLiteral("--quality"), QStringLiteral("0")).toInt();
    edit.maxBytes = option(args, QStringLiteral("--max-bytes"), QStringLiteral("0")).toLongLong();
    const long before = peakRssKib();
    const auto start = Clock::now();
    const gif::EditResult result = gif::editGif(in, edit, out);
    std::printf("edit %s: %.0f ms, %lld bytes (quality %d, scale %d %%), peak RSS %ld MiB (%ld MiB before)\n",
                result.ok ? "ok" : qPrintable(result.error), msSince(start), qlonglong(result.bytes), result.quality,
                result.scalePercent, peakRssKib() / 1024, before / 1024);
    return result.ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString command = args.value(1);
    if (command == QLatin1String("quality") && args.size() >= 4)
        return quality(args[2], args[3]);
    if (command == QLatin1String("explore") && args.size() >= 6)
        return explore(args[2], args[3], args);
    if (command == QLatin1String("record") && args.size() >= 3)
        return record(args[2], args);
    if (command == QLatin1String("save") && args.size() >= 4)
        return save(args[2], args[3], args);
    std::fprintf(stderr, "usage: bench_edit quality SEQ_DIR OUT_DIR | record OUT.gif [...] | save IN OUT [...]\n");
    return 2;
}

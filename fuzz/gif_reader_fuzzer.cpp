// GIF files from anywhere through the re-encoder's reader: the quick look at
// the time line and the full decode must agree on the frames and their
// delays, every picture has the file's size, and a small file goes through a
// whole edit (trim, crop, scale) without a fault.
#include "fuzz_support.h"
#include "gif/gif_edit.h"
#include "gif/gif_reader.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace {

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

const QString& inputPath()
{
    static const QString path = fuzzsupport::scratchFolder() + QStringLiteral("/input.gif");
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    fuzzsupport::ensureApplication();
    fuzzsupport::writeWhole(inputPath(), reinterpret_cast<const char*>(data), size);
    const gif::GifTimeline timeline = gif::readTimeline(inputPath());
    check(timeline.error.isEmpty() || timeline.delaysCs.empty(), "a time line with frames and an error");

    gif::GifReader reader;
    if (!reader.open(inputPath()))
        return 0;
    // Large pictures cost a run much time and say nothing more.
    if (qint64(reader.size().width()) * reader.size().height() > (1 << 16))
        return 0;
    std::vector<int> delays;
    gif::GifReader::Step step;
    while ((step = reader.next()) == gif::GifReader::Step::Frame) {
        check(reader.canvas().size() == reader.size(), "a picture of another size than the file");
        check(reader.delayCs() > 0, "a frame shown for no time");
        delays.push_back(reader.delayCs());
    }
    if (step == gif::GifReader::Step::End)
        check(timeline.error.isEmpty() && delays == timeline.delaysCs, "the decode and the time line disagree");

    // A whole edit starts the encoder's workers: only for small files.
    if (timeline.error.isEmpty() && !timeline.delaysCs.empty() && timeline.delaysCs.size() <= 8
        && qint64(reader.size().width()) * reader.size().height() <= 4096) {
        gif::GifEdit edit;
        edit.fromCs = 1;
        edit.crop = QRect(1, 1, 40, 30);
        edit.scalePercent = 50;
        const QString out = inputPath() + QStringLiteral(".out.gif");
        const gif::EditResult result = gif::editGif(inputPath(), edit, out);
        check(result.ok || !result.error.isEmpty(), "an edit that failed without a reason");
        QFile::remove(out);
    }
    return 0;
}

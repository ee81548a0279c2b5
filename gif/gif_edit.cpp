// editGif reads the recording one shown frame at a time (GifReader), keeps
// the time the trim and the cuts leave (KeptTime), crops, scales and filters
// each kept frame (QualityFilter) and hands it to a new Encoder, so that no
// more than the encoder's queue of frames is ever held decoded.
#include "gif/gif_edit.h"

#include "gif/durable_file.h"
#include "gif/edit_texts.h"
#include "gif/edit_time.h"
#include "gif/encoder.h"
#include "gif/gif_reader.h"
#include "gif/quality_filter.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <memory>

namespace gif {
namespace {

// A null `cancel` means the run cannot be stopped. Relaxed order is enough because the flag is
// read by itself and no other data is handed over with it.
bool cancelled(const EditControl& control)
{
    return control.cancel && control.cancel->load(std::memory_order_relaxed);
}

// Rounds each side to the nearest pixel and keeps it at 1 or more, so a tiny crop never becomes an
// empty picture: 333 x 201 at 50 percent gives 167 x 101, and a side of 1 at 33 percent stays 1.
QSize scaledSize(QSize size, int percent)
{
    if (percent == 100)
        return size;
    return QSize(std::max(1, int(std::lround(size.width() * percent / 100.0))),
                 std::max(1, int(std::lround(size.height() * percent / 100.0))));
}

// The frames come as fast as the reader decodes them, so a shorter queue
// than a recording's keeps every worker busy; the encoded bytes past a few
// MiB wait in the encoder's temporary file.
GifEncoderOptions editEncoderOptions()
{
    GifEncoderOptions options;
    options.rawQueueBytes = 48ll << 20;
    options.encodedMemoryBytes = 16ll << 20;
    return options;
}

// One encoding of the kept frames at one setting.
struct Pass {
    // Starts as Failed, so a return that sets only `error` already reads as a failure. TooLarge
    // and Cancelled come back with a reset encoder; write() is for the encoder of an Encoded pass.
    enum class Outcome { Encoded, TooLarge, Cancelled, Failed } outcome = Outcome::Failed;
    std::unique_ptr<Encoder> encoder;
    QString error;
};

// The state of one edit. prepare() must succeed first: it fills `timeline_`, `kept_` and `crop_`,
// which the other steps use without checking them again.
class EditRun {
public:
    EditRun(const QString& input, const GifEdit& edit, const EditControl& control)
        : input_(input), edit_(edit), control_(control)
    {
    }

    EditResult run(const QString& output);

private:
    bool prepare(EditResult& result);
    bool isWholeRecording() const;
    EditResult copyWhole(const QString& output);
    Pass encode(int quality, int scalePercent, std::int64_t limit);
    // Writes the pass's file to `path`; its size, or -1 with `error` set.
    std::int64_t write(Encoder& encoder, const QString& path, QString& error);
    std::int64_t measure(Encoder& encoder, QString& error);
    EditResult fit(const QString& output);
    void report(double fraction);

    QString input_;
    GifEdit edit_;
    EditControl control_;
    GifTimeline timeline_;
    std::unique_ptr<KeptTime> kept_;
    QRect crop_;
    // Progress: the share done before the current pass, and the share of
    // what is left that the current pass may take.
    double progressDone_ = 0;
    double passShare_ = 1;
    double lastProgress_ = -1;
};

void EditRun::report(double fraction)
{
    if (!control_.progress)
        return;
    const double value = std::clamp(progressDone_ + (1 - progressDone_) * passShare_ * fraction, 0.0, 1.0);
    if (value > lastProgress_) {
        lastProgress_ = value;
        control_.progress(value);
    }
}

bool EditRun::prepare(EditResult& result)
{
    if (edit_.quality < 0 || edit_.quality >= kQualitySteps) {
        result.error = edit_text::kBadQuality;
        return false;
    }
    // fit() counts on this check: its list of scales then holds at least the requested one.
    if (std::find(std::begin(kScalePercents), std::end(kScalePercents), edit_.scalePercent)
        == std::end(kScalePercents)) {
        result.error = edit_text::kBadScale;
        return false;
    }
    timeline_ = readTimeline(input_);
    if (!timeline_.error.isEmpty()) {
        result.error = timeline_.error;
        return false;
    }
    if (timeline_.delaysCs.empty()) {
        result.error = edit_text::kNoFrames;
        return false;
    }
    const QRect picture(QPoint(0, 0), timeline_.size);
    if (edit_.crop.isNull()) {
        crop_ = picture;
    } else if (edit_.crop.isEmpty()) {
        result.error = edit_text::kCropEmpty;
        return false;
    } else {
        // A crop that reaches past the picture is cut to it: 30 pixels wide from x = 90 in a
        // picture 100 wide leaves 10. One with no pixel in common with the picture is an error.
        crop_ = edit_.crop.intersected(picture);
        if (crop_.isEmpty()) {
            result.error = edit_text::kCropOutside;
            return false;
        }
    }
    int total = 0;
    for (const int delay : timeline_.delaysCs)
        total += delay;
    // A negative `toCs` stands for the recording's end, so it must not be compared with `fromCs`.
    if (edit_.toCs >= 0 && edit_.toCs < edit_.fromCs) {
        result.error = edit_text::kBadTrim;
        return false;
    }
    kept_ = std::make_unique<KeptTime>(edit_, total);
    // encode() reads the last kept span to know where to stop, so a run that keeps no time has to
    // end here.
    if (kept_->totalCs() == 0) {
        result.error = edit_text::kNothingLeft;
        return false;
    }
    return true;
}

// Compares what the edit comes to, not which fields are set: a trim over the full length or a crop
// as large as the picture still counts as no change. The size limit is left to run().
bool EditRun::isWholeRecording() const
{
    int total = 0;
    for (const int delay : timeline_.delaysCs)
        total += delay;
    return kept_->totalCs() == total && crop_ == QRect(QPoint(0, 0), timeline_.size) && edit_.scalePercent == 100
           && edit_.quality == 0;
}

// Nothing to change: the recording's own bytes are the file.
EditResult EditRun::copyWhole(const QString& output)
{
    EditResult result;
    result.bytes = QFileInfo(input_).size();
    result.quality = 0;
    result.scalePercent = 100;
    // For an estimate the input's size is already the answer, so no byte is copied.
    if (output.isEmpty()) {
        result.ok = true;
        return result;
    }
    QFile in(input_);
    if (!in.open(QIODevice::ReadOnly)) {
        result.error = edit_text::unreadable(input_, in.errorString());
        return result;
    }
    DurableFile out(output);
    bool ok = out.open();
    QByteArray chunk;
    // An empty chunk means either the end of the input or a failed read; the check after the loop
    // tells them apart. `ok` is tested first, so a failed write ends the loop before more is read.
    while (ok && !(chunk = in.read(1 << 20)).isEmpty()) {
        if (cancelled(control_)) {
            result.cancelled = true;
            result.error = QStringLiteral("cancelled");
            return result;
        }
        ok = out.write(chunk.constData(), chunk.size());
        if (in.size() > 0)
            report(double(in.pos()) / double(in.size()));
    }
    // Must come before commit(), or a copy cut short by a read error would replace the output.
    if (in.error() != QFileDevice::NoError) {
        result.error = edit_text::unreadable(input_, in.errorString());
        return result;
    }
    if (!ok || !out.commit()) {
        result.error = Error::fromWrite(output, out.errorNumber()).message();
        return result;
    }
    report(1);
    result.ok = true;
    return result;
}

// Decodes from the first frame on and feeds the kept ones to a new encoder. A `limit` of 0 or less
// means none; above 0 the pass gives up once the encoded data alone exceeds it. The result stays
// in the encoder, and write() or measure() turns it into a file.
Pass EditRun::encode(int quality, int scalePercent, std::int64_t limit)
{
    Pass pass;
    GifReader reader;
    if (!reader.open(input_)) {
        pass.error = reader.error();
        return pass;
    }
    const QSize outSize = scaledSize(crop_.size(), scalePercent);
    const bool whole = crop_ == QRect(QPoint(0, 0), reader.size());
    const QualityFilter filter(qualityStep(quality));
    pass.encoder = std::make_unique<Encoder>(editEncoderOptions());
    Encoder& encoder = *pass.encoder;
    bool begun = false;
    int startCs = 0;
    const int frames = int(timeline_.delaysCs.size());
    int index = 0;
    for (;;) {
        if (cancelled(control_)) {
            encoder.reset();
            pass.outcome = Pass::Outcome::Cancelled;
            return pass;
        }
        // Dropped frames are decoded too, since a later GIF frame may draw over just a part of
        // what earlier ones left on the canvas.
        const GifReader::Step step = reader.next();
        if (step == GifReader::Step::Failed) {
            pass.error = reader.error();
            return pass;
        }
        if (step == GifReader::Step::End)
            break;
        const int delay = reader.delayCs();
        // The frame is shown for the part of its time that is kept: one lasting from 100 to 110
        // with a cut from 104 to 107 gets a delay of 7. With nothing kept it is skipped, but
        // `startCs` still moves on, as the spans count in the recording's time.
        const int kept = kept_->keptWithin(startCs, startCs + delay);
        startCs += delay;
        ++index;
        if (kept > 0) {
            if (!begun) {
                GifInfo info;
                info.width = std::uint16_t(outSize.width());
                info.height = std::uint16_t(outSize.height());
                info.loop = reader.loops() ? 1 : 0;
                info.comment = reader.comment();
                encoder.begin(info);
                begun = true;
            }
            // Cropping comes before scaling because `outSize` is worked out from the crop's size.
            // The filter runs last, on the pixels that will be encoded.
            QImage picture = whole ? reader.canvas() : reader.canvas().copy(crop_);
            if (picture.size() != outSize)
                picture = picture.scaled(outSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            picture = filter.apply(picture);
            FrameInfo frameInfo;
            frameInfo.delay = std::uint16_t(kept);
            if (!encoder.addFrame(frameInfo, rawFrameFromImage(picture))) {
                const std::optional<Error> failure = encoder.failure();
                pass.error = failure ? failure->message() : QStringLiteral("the encoder refused a frame");
                return pass;
            }
            // An early way out only. Frames still queued in the encoder are not counted yet, so a
            // pass that gets through may still be too large, and fit() measures the real file.
            if (limit > 0 && encoder.encodedMemoryBytes() + encoder.spilledBytes() > limit) {
                encoder.reset();
                pass.outcome = Pass::Outcome::TooLarge;
                return pass;
            }
        }
        report(double(index) / double(std::max(frames, 1)));
        if (startCs >= kept_->spans().back().endCs)
            break; // nothing after this is kept
    }
    // Frames are encoded on worker threads, so one may fail after addFrame() has accepted it.
    if (const std::optional<Error> failure = encoder.failure()) {
        pass.error = failure->message();
        return pass;
    }
    pass.outcome = Pass::Outcome::Encoded;
    return pass;
}

std::int64_t EditRun::write(Encoder& encoder, const QString& path, QString& error)
{
    if (!encoder.writeFile(path)) {
        error = encoder.writeError() ? encoder.writeError()->message() : QStringLiteral("write failed");
        return -1;
    }
    return QFileInfo(path).size();
}

// The size of the pass's file, written to a temporary folder.
std::int64_t EditRun::measure(Encoder& encoder, QString& error)
{
    // The folder and the file in it are removed when this goes out of scope, which is after
    // write() has read the file's size.
    QTemporaryDir folder;
    if (!folder.isValid()) {
        error = QStringLiteral("cannot make a temporary folder: %1").arg(folder.errorString());
        return -1;
    }
    return write(encoder, folder.filePath(QStringLiteral("estimate.gif")), error);
}

// Tries the quality steps from the requested one on, and within a step looks for the largest scale
// that fits. `scales` runs from large to small, so a higher index is a smaller picture. The first
// step with a fitting scale wins, even if that is the smallest scale.
EditResult EditRun::fit(const QString& output)
{
    EditResult result;
    std::vector<int> scales;
    for (const int percent : kScalePercents)
        if (percent <= edit_.scalePercent)
            scales.push_back(percent);
    // A size measured so far, to guess the first scale to try: a file's
    // bytes go roughly with its pixels.
    double knownBytes = 0;
    double knownPixels = 0;
    auto pixelsAt = [this](int percent) {
        const QSize s = scaledSize(crop_.size(), percent);
        return double(s.width()) * s.height();
    };
    for (int quality = edit_.quality; quality < kQualitySteps; ++quality) {
        int at = 0;
        // The first step has no measurement and starts at the largest scale. A later step is
        // reached only after the smallest scale came out too large, so the larger ones are
        // estimated above the limit as well and the walk starts at the smallest. With 3.1 million
        // bytes at 33 percent and a limit of 3 million, 50 percent is guessed at about 7.1
        // million.
        if (knownBytes > 0) {
            while (at + 1 < int(scales.size())
                   && knownBytes * pixelsAt(scales[size_t(at)]) / knownPixels > double(edit_.maxBytes))
                ++at;
        }
        // Walk from the guess to the largest scale that fits: up while the
        // files fit, down while they do not.
        int best = -1;
        std::unique_ptr<Encoder> bestEncoder;
        std::int64_t bestBytes = 0;
        int direction = 0;
        while (at >= 0 && at < int(scales.size())) {
            // How many passes it will take is not known, so each gets half of what is left: the
            // first may reach 0.5, the second 0.75.
            passShare_ = 0.5;
            Pass pass = encode(quality, scales[size_t(at)], edit_.maxBytes);
            // `lastProgress_` is still -1 when nothing was reported, hence the maximum.
            progressDone_ = std::max(progressDone_, lastProgress_);
            if (pass.outcome == Pass::Outcome::Cancelled) {
                result.cancelled = true;
                result.error = QStringLiteral("cancelled");
                return result;
            }
            if (pass.outcome == Pass::Outcome::Failed) {
                result.error = pass.error;
                return result;
            }
            std::int64_t bytes = 0;
            bool fits = false;
            if (pass.outcome == Pass::Outcome::Encoded) {
                QString error;
                bytes = measure(*pass.encoder, error);
                if (bytes < 0) {
                    result.error = error;
                    return result;
                }
                fits = bytes <= edit_.maxBytes;
            } else {
                // The pass stopped early and its full size is unknown; one byte over the limit
                // stands for "too large" in the next guess.
                bytes = edit_.maxBytes + 1;
            }
            knownBytes = double(bytes);
            knownPixels = pixelsAt(scales[size_t(at)]);
            if (fits) {
                best = at;
                bestBytes = bytes;
                // Keeps the encoded frames, so the chosen scale can be written without another
                // pass while a larger one is tried.
                bestEncoder = std::move(pass.encoder);
                // After a step down the larger scale is known not to fit, and at index 0 there is
                // none larger. This also keeps `at` from going below 0.
                if (direction > 0 || at == 0)
                    break; // the one above did not fit
                direction = -1;
                --at;
            } else {
                // On the way up the first scale that is too large ends the walk, and `best` still
                // points to the one before it.
                if (direction < 0)
                    break; // the one below fitted
                direction = 1;
                ++at;
            }
        }
        if (best >= 0) {
            result.quality = quality;
            result.scalePercent = scales[size_t(best)];
            result.bytes = bestBytes;
            if (!output.isEmpty()) {
                QString error;
                const std::int64_t written = write(*bestEncoder, output, error);
                if (written < 0) {
                    result.error = error;
                    return result;
                }
                result.bytes = written;
            }
            report(1);
            result.ok = true;
            return result;
        }
    }
    result.error = edit_text::doesNotFit(edit_.maxBytes);
    return result;
}

EditResult EditRun::run(const QString& output)
{
    EditResult result;
    if (!prepare(result))
        return result;
    if (isWholeRecording()) {
        // An unchanged recording is copied only if it meets the size limit; otherwise it goes
        // through fit() like any other edit.
        const std::int64_t size = QFileInfo(input_).size();
        if (edit_.maxBytes <= 0 || size <= edit_.maxBytes)
            return copyWhole(output);
    }
    if (edit_.maxBytes > 0)
        return fit(output);

    Pass pass = encode(edit_.quality, edit_.scalePercent, 0);
    if (pass.outcome == Pass::Outcome::Cancelled) {
        result.cancelled = true;
        result.error = QStringLiteral("cancelled");
        return result;
    }
    if (pass.outcome != Pass::Outcome::Encoded) {
        result.error = pass.error;
        return result;
    }
    QString error;
    const std::int64_t bytes = output.isEmpty() ? measure(*pass.encoder, error) : write(*pass.encoder, output, error);
    if (bytes < 0) {
        result.error = error;
        return result;
    }
    report(1);
    result.ok = true;
    result.bytes = bytes;
    result.quality = edit_.quality;
    result.scalePercent = edit_.scalePercent;
    return result;
}

} // namespace

GifTimeline readTimeline(const QString& path)
{
    GifTimeline timeline;
    GifReader reader;
    if (!reader.open(path)) {
        timeline.error = reader.error();
        return timeline;
    }
    timeline.size = reader.size();
    for (;;) {
        const GifReader::Step step = reader.next(false);
        if (step == GifReader::Step::Failed) {
            timeline.error = reader.error();
            // Delays read before the failure are dropped, so a damaged file does not pass for a
            // shorter recording.
            timeline.delaysCs.clear();
            return timeline;
        }
        if (step == GifReader::Step::End)
            return timeline;
        timeline.delaysCs.push_back(reader.delayCs());
    }
}

// Runs to its end on the calling thread, so the flag behind `control.cancel` must live until this
// returns.
EditResult editGif(const QString& input, const GifEdit& edit, const QString& output, const EditControl& control)
{
    return EditRun(input, edit, control).run(output);
}

} // namespace gif

// gif::editGif and gif::readTimeline on recordings written by the real
// encoder, their results decoded by giflib.
#include "gif/edit_texts.h"
#include "gif/gif_edit.h"
#include "gif_test_frames.h"

#include <QFileInfo>

#include <atomic>
#include <cmath>

namespace {

using giftest::Frame;

constexpr int kWidth = 64;
constexpr int kHeight = 48;

// Frame i: a bar growing from the left in a colour of its own over steps
// of colour (few enough colours for the encoder to write them exactly), so
// that each frame differs from every other in one place.
std::vector<Frame> recordedFrames()
{
    const int delays[] = {10, 20, 30, 10, 40, 20, 10, 30};
    std::vector<Frame> frames;
    QImage base(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            base.setPixel(x, y, qRgb(x / 8 * 30, y / 8 * 40, 128));
    for (int i = 0; i < int(std::size(delays)); ++i)
        frames.push_back(
            {giftest::withRect(base, QRect(0, 4 * i, 8 + 7 * i, 6), qRgb(255 - 30 * i, 40 * i, 90)), delays[i]});
    return frames;
}

int totalCs(const std::vector<Frame>& frames)
{
    int total = 0;
    for (const Frame& f : frames)
        total += f.delayCs;
    return total;
}

// The picture shown at `timeCs` of a decoded file, RGB32; null past its end.
QImage shownAt(const testgif::DecodedGif& gif, int timeCs)
{
    int start = 0;
    for (const auto& frame : gif.frames) {
        if (timeCs < start + frame.delayCs)
            return frame.screen.convertToFormat(QImage::Format_RGB32);
        start += frame.delayCs;
    }
    return {};
}

// A recording's time mapped onto the edited file's: -1 where it is not kept.
int editedTime(const std::vector<gif::TimeSpan>& kept, int sourceCs)
{
    int out = 0;
    for (const gif::TimeSpan& span : kept) {
        if (sourceCs >= span.startCs && sourceCs < span.endCs)
            return out + sourceCs - span.startCs;
        out += span.endCs - span.startCs;
    }
    return -1;
}

class EditTest : public giftest::EncoderTest {
protected:
    void SetUp() override
    {
        frames = recordedFrames();
        auto encoder = giftest::makeGifEncoder();
        encoder->begin(giftest::info(kWidth, kHeight, 1, QStringLiteral("recorded by tamrow")));
        giftest::addFrames(*encoder, frames);
        ASSERT_TRUE(encoder->writeFile(path(QStringLiteral("in.gif"))));
        input = path(QStringLiteral("in.gif"));
    }

    testgif::DecodedGif decode(const QString& file)
    {
        QString error;
        auto decoded = testgif::decodeGifFile(file, &error);
        EXPECT_TRUE(decoded.has_value()) << error.toStdString();
        return decoded.value_or(testgif::DecodedGif{});
    }

    std::vector<Frame> frames;
    QString input;
};

struct EditCase {
    const char* name;
    gif::GifEdit edit;
    std::vector<gif::TimeSpan> kept; // of the recording's 170 cs
    QRect crop;                      // the part of the picture expected
};

// Trim, cuts (also one inside a frame, one over a frame's border, two that
// overlap) and crop, alone and together: each kept part of each frame shows
// the recorded picture (cropped) from its new start, and the file lasts as
// long as the time kept.
TEST_F(EditTest, KeepsThePicturesAndTimesOfWhatIsKept)
{
    const QRect whole(0, 0, kWidth, kHeight);
    const auto make = [](int from, int to, std::vector<gif::TimeSpan> cuts, QRect crop) {
        gif::GifEdit e;
        e.fromCs = from;
        e.toCs = to;
        e.cuts = std::move(cuts);
        e.crop = crop;
        return e;
    };
    const std::vector<EditCase> cases = {
        {"trim at frame borders", make(30, 140, {}, {}), {{30, 140}}, whole},
        {"trim inside frames", make(35, 125, {}, {}), {{35, 125}}, whole},
        {"to the end", make(60, -1, {}, {}), {{60, 170}}, whole},
        {"cut inside a frame", make(0, -1, {{65, 85}}, {}), {{0, 65}, {85, 170}}, whole},
        {"cut over borders", make(0, -1, {{25, 75}}, {}), {{0, 25}, {75, 170}}, whole},
        {"overlapping cuts",
         make(0, -1, {{100, 130}, {20, 40}, {30, 50}}, {}),
         {{0, 20}, {50, 100}, {130, 170}},
         whole},
        {"crop", make(0, -1, {}, QRect(8, 6, 30, 20)), {{0, 170}}, QRect(8, 6, 30, 20)},
        {"crop past the edge is clamped", make(0, -1, {}, QRect(40, 30, 100, 100)), {{0, 170}}, QRect(40, 30, 24, 18)},
        {"trim, cut and crop",
         make(20, 160, {{70, 90}}, QRect(0, 10, 50, 30)),
         {{20, 70}, {90, 160}},
         QRect(0, 10, 50, 30)},
    };
    const testgif::DecodedGif source = decode(input);
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString out = path(QStringLiteral("out.gif"));
        const gif::EditResult result = gif::editGif(input, c.edit, out);
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        EXPECT_EQ(result.bytes, QFileInfo(out).size());
        const testgif::DecodedGif edited = decode(out);
        ASSERT_EQ(edited.width, c.crop.width());
        ASSERT_EQ(edited.height, c.crop.height());
        EXPECT_TRUE(edited.hasLoopExtension);
        ASSERT_EQ(edited.comments.size(), 1u);
        EXPECT_EQ(edited.comments[0], QByteArray("recorded by tamrow"));

        int keptTotal = 0;
        for (const gif::TimeSpan& span : c.kept)
            keptTotal += span.endCs - span.startCs;
        EXPECT_EQ(giftest::totalDelayCs(edited), keptTotal);

        // The start and the end of each kept part of each frame (but for the
        // last hundredths, where the encoder may show a lead block early).
        int start = 0;
        for (size_t i = 0; i < frames.size(); ++i) {
            const int end = start + frames[i].delayCs;
            for (const gif::TimeSpan& span : c.kept) {
                const int a = std::max(start, span.startCs);
                const int b = std::min(end, span.endCs);
                if (a >= b)
                    continue;
                const QImage expected = frames[i].image.copy(c.crop);
                for (const int at : {a, std::max(a, b - 1 - gif::kMinDelayCs)}) {
                    const int outAt = editedTime(c.kept, at);
                    EXPECT_EQ(testgif::differingPixels(shownAt(edited, outAt), expected), 0)
                        << "frame " << i << " at " << at << " cs";
                }
            }
            start = end;
        }
    }
}

// A small square moving over a still picture is written with overlay
// blocks (restore to previous, a lead ahead): the re-encoder composes them
// as a viewer does, so a trimmed copy shows each frame as recorded.
TEST_F(EditTest, ComposesOverlayBlocks)
{
    const QImage base = giftest::fewColours(160, 100, 30, 5);
    std::vector<Frame> moving{{base, 10}};
    for (int i = 0; i < 10; ++i)
        moving.push_back(
            {giftest::withRect(giftest::withRect(base, QRect(10 + 6 * i, 30 + 2 * i, 10, 10), qRgb(250, 20, 200)),
                               QRect(12 + 6 * i, 32 + 2 * i, 5, 5), qRgb(20, 250, 90)),
             10});
    auto encoder = giftest::makeGifEncoder();
    encoder->begin(giftest::info(160, 100));
    giftest::addFrames(*encoder, moving);
    const QString recorded = path(QStringLiteral("moving.gif"));
    ASSERT_TRUE(encoder->writeFile(recorded));
    bool overlays = false;
    for (const auto& f : decode(recorded).frames)
        overlays = overlays || f.disposal == 3;
    ASSERT_TRUE(overlays) << "the fixture no longer gives overlay blocks";

    gif::GifEdit edit;
    edit.fromCs = 20;
    edit.crop = QRect(5, 5, 150, 90);
    const QString out = path(QStringLiteral("out.gif"));
    const gif::EditResult result = gif::editGif(recorded, edit, out);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    const testgif::DecodedGif edited = decode(out);
    EXPECT_EQ(giftest::totalDelayCs(edited), 11 * 10 - 20);
    for (int i = 2; i < 11; ++i)
        EXPECT_EQ(testgif::differingPixels(shownAt(edited, (i - 2) * 10), moving[size_t(i)].image.copy(edit.crop)), 0)
            << "frame " << i;
}

double psnr(const QImage& a, const QImage& b)
{
    return testgif::psnrRgb(a.convertToFormat(QImage::Format_RGB32), b.convertToFormat(QImage::Format_RGB32));
}

// Each pixel of a half-size picture is the mean of the 2 x 2 it stands for.
QImage halfByMeans(const QImage& image)
{
    QImage out(image.width() / 2, image.height() / 2, QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            int r = 0, g = 0, b = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const QRgb p = image.pixel(2 * x + dx, 2 * y + dy);
                    r += qRed(p);
                    g += qGreen(p);
                    b += qBlue(p);
                }
            out.setPixel(x, y, qRgb((r + 2) / 4, (g + 2) / 4, (b + 2) / 4));
        }
    return out;
}

// Scaling averages the pixels it merges: a one-pixel checkerboard turns
// grey (a nearest-pixel scale would keep black or white), and the sizes
// are the percentages of the cropped picture.
TEST_F(EditTest, ScalesByAveraging)
{
    QImage checker(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            checker.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    const QImage smooth = giftest::photoLike(kWidth, kHeight, 3);
    auto encoder = giftest::makeGifEncoder();
    encoder->begin(giftest::info(kWidth, kHeight));
    giftest::addFrames(*encoder, {{checker, 10}, {smooth, 10}});
    const QString recorded = path(QStringLiteral("checker.gif"));
    ASSERT_TRUE(encoder->writeFile(recorded));
    const testgif::DecodedGif original = decode(recorded);
    const QImage smoothShown = shownAt(original, 10);

    struct {
        int percent;
        QRect crop;
        QSize size;
    } const cases[] = {
        {75, {}, {48, 36}},
        {50, {}, {32, 24}},
        {33, {}, {21, 16}},
        {50, QRect(2, 2, 40, 30), {20, 15}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        gif::GifEdit edit;
        edit.scalePercent = c.percent;
        edit.crop = c.crop;
        const QString out = path(QStringLiteral("scaled.gif"));
        const gif::EditResult result = gif::editGif(recorded, edit, out);
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        EXPECT_EQ(result.scalePercent, c.percent);
        const testgif::DecodedGif edited = decode(out);
        ASSERT_EQ(QSize(edited.width, edited.height), c.size);
        EXPECT_EQ(giftest::totalDelayCs(edited), 20);
        const QImage grey = shownAt(edited, 0);
        for (int y = 1; y + 1 < grey.height(); ++y)
            for (int x = 1; x + 1 < grey.width(); ++x)
                ASSERT_NEAR(qGreen(grey.pixel(x, y)), 128, 40) << x << "," << y;
        const QImage source = c.crop.isNull() ? smoothShown : smoothShown.copy(c.crop);
        const QImage scaled = shownAt(edited, 10);
        if (c.percent == 50)
            EXPECT_GT(psnr(scaled, halfByMeans(source)), 35);
        else
            EXPECT_GT(psnr(scaled, source.scaled(c.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)), 30);
    }
}

// A photo-like recording (noise, gradients): each quality step gives a
// smaller file than the one before while the picture stays recognisable.
TEST_F(EditTest, QualityStepsGiveSmallerFiles)
{
    std::vector<Frame> video;
    for (int i = 0; i < 6; ++i)
        video.push_back({giftest::photoLike(kWidth, kHeight, 20 + unsigned(i)), 10});
    auto encoder = giftest::makeGifEncoder();
    encoder->begin(giftest::info(kWidth, kHeight));
    giftest::addFrames(*encoder, video);
    const QString recorded = path(QStringLiteral("video.gif"));
    ASSERT_TRUE(encoder->writeFile(recorded));
    const testgif::DecodedGif original = decode(recorded);

    std::int64_t previous = QFileInfo(recorded).size() + 1;
    for (int q = 0; q < gif::kQualitySteps; ++q) {
        SCOPED_TRACE(q);
        gif::GifEdit edit;
        edit.quality = q;
        edit.fromCs = 10; // a re-encode also at step 0
        const QString out = path(QStringLiteral("q%1.gif").arg(q));
        const gif::EditResult result = gif::editGif(recorded, edit, out);
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        EXPECT_EQ(result.quality, q);
        EXPECT_LT(result.bytes, previous);
        previous = result.bytes;
        const testgif::DecodedGif edited = decode(out);
        for (int i = 1; i < 6; ++i) {
            const double db = psnr(shownAt(edited, (i - 1) * 10), shownAt(original, i * 10));
            EXPECT_GT(db, q == 0 ? 98 : 24) << "frame " << i;
        }
    }
}

// "Fit under N": with every setting's size known, the best quality and
// then the largest scale whose file fits is the one written, and a limit
// below them all is refused with its reason.
TEST_F(EditTest, SizeLimitPicksTheBestSettingThatFits)
{
    std::vector<Frame> video;
    for (int i = 0; i < 6; ++i)
        video.push_back({giftest::photoLike(kWidth, kHeight, 40 + unsigned(i)), 10});
    auto encoder = giftest::makeGifEncoder();
    encoder->begin(giftest::info(kWidth, kHeight));
    giftest::addFrames(*encoder, video);
    const QString recorded = path(QStringLiteral("video.gif"));
    ASSERT_TRUE(encoder->writeFile(recorded));

    struct Setting {
        int quality, scale;
        std::int64_t bytes;
    };
    std::vector<Setting> settings; // best first
    for (int q = 0; q < gif::kQualitySteps; ++q)
        for (const int scale : gif::kScalePercents) {
            gif::GifEdit edit;
            edit.quality = q;
            edit.scalePercent = scale;
            edit.fromCs = 10;
            const gif::EditResult estimate = gif::editGif(recorded, edit, QString());
            ASSERT_TRUE(estimate.ok) << estimate.error.toStdString();
            settings.push_back({q, scale, estimate.bytes});
        }
    std::int64_t smallest = settings.front().bytes;
    for (const Setting& s : settings)
        smallest = std::min(smallest, s.bytes);

    // Limits just at and just below the sizes of settings at each quality
    // and several scales.
    std::vector<std::int64_t> limits;
    for (const size_t at : {size_t(1), size_t(4), size_t(6), size_t(11), size_t(15)})
        limits.insert(limits.end(), {settings[at].bytes, settings[at].bytes - 1});
    for (const std::int64_t limit : limits) {
        if (limit < smallest)
            continue;
        SCOPED_TRACE(limit);
        const Setting* best = nullptr;
        for (const Setting& s : settings)
            if (!best && s.bytes <= limit)
                best = &s;
        ASSERT_NE(best, nullptr);
        gif::GifEdit edit;
        edit.fromCs = 10;
        edit.maxBytes = limit;
        const QString out = path(QStringLiteral("fit.gif"));
        const gif::EditResult result = gif::editGif(recorded, edit, out);
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        EXPECT_EQ(result.quality, best->quality);
        EXPECT_EQ(result.scalePercent, best->scale);
        EXPECT_LE(QFileInfo(out).size(), limit);
        EXPECT_EQ(result.bytes, QFileInfo(out).size());
        ASSERT_TRUE(decode(out).frames.size() > 0);
    }

    gif::GifEdit edit;
    edit.fromCs = 10;
    edit.maxBytes = smallest - 1;
    const QString out = path(QStringLiteral("none.gif"));
    const gif::EditResult result = gif::editGif(recorded, edit, out);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, QStringLiteral("does not fit in %1 bytes at the smallest setting").arg(smallest - 1));
    EXPECT_FALSE(QFileInfo::exists(out));
}

// Edits that leave nothing to write, or that the recording cannot take,
// are refused with their reason, and no file is made.
TEST_F(EditTest, RefusesEditsThatCannotBeWritten)
{
    const int total = totalCs(frames);
    const auto edit = [](auto change) {
        gif::GifEdit e;
        change(e);
        return e;
    };
    struct {
        const char* name;
        gif::GifEdit edit;
        QString error;
    } const cases[] = {
        {"trim from the end", edit([&](gif::GifEdit& e) { e.fromCs = total; }), gif::edit_text::kNothingLeft},
        {"trim of no time", edit([](gif::GifEdit& e) { e.fromCs = e.toCs = 50; }), gif::edit_text::kNothingLeft},
        {"trim backwards", edit([](gif::GifEdit& e) { e.fromCs = 50, e.toCs = 40; }), gif::edit_text::kBadTrim},
        {"cuts over all", edit([&](gif::GifEdit& e) {
             e.cuts = {{0, 100}, {90, total}};
         }),
         gif::edit_text::kNothingLeft},
        {"crop of no width", edit([](gif::GifEdit& e) { e.crop = QRect(5, 5, 0, 10); }), gif::edit_text::kCropEmpty},
        {"crop outside", edit([](gif::GifEdit& e) { e.crop = QRect(kWidth, 0, 10, 10); }),
         gif::edit_text::kCropOutside},
        {"unknown scale", edit([](gif::GifEdit& e) { e.scalePercent = 60; }), gif::edit_text::kBadScale},
        {"unknown quality", edit([](gif::GifEdit& e) { e.quality = gif::kQualitySteps; }), gif::edit_text::kBadQuality},
    };
    const QString out = path(QStringLiteral("refused.gif"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const gif::EditResult result = gif::editGif(input, c.edit, out);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.cancelled);
        EXPECT_EQ(result.error, c.error);
        EXPECT_FALSE(QFileInfo::exists(out));
    }

    // Inputs that are no recording.
    QFile text(path(QStringLiteral("text.gif")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture at all");
    text.close();
    QByteArray cut = giftest::readAll(input);
    cut.truncate(cut.size() / 2);
    QFile half(path(QStringLiteral("half.gif")));
    ASSERT_TRUE(half.open(QIODevice::WriteOnly));
    half.write(cut);
    half.close();
    for (const QString& bad : {path(QStringLiteral("missing.gif")), text.fileName(), half.fileName()}) {
        SCOPED_TRACE(bad.toStdString());
        gif::GifEdit e;
        e.fromCs = 10;
        const gif::EditResult result = gif::editGif(bad, e, out);
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.error.contains(bad)) << result.error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(out));
        EXPECT_FALSE(gif::readTimeline(bad).error.isEmpty());
    }
}

// Progress climbs to 1 between frames; a cancel stops the edit, writes
// nothing and leaves a file already at the output and the input as they
// were.
TEST_F(EditTest, ReportsProgressAndCancels)
{
    gif::GifEdit edit;
    edit.fromCs = 15;
    std::vector<double> seen;
    gif::EditControl control;
    control.progress = [&](double p) { seen.push_back(p); };
    const QString out = path(QStringLiteral("out.gif"));
    ASSERT_TRUE(gif::editGif(input, edit, out, control).ok);
    ASSERT_GE(seen.size(), 3u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), 1.0);

    const QByteArray before = giftest::readAll(out);
    const QByteArray inputBytes = giftest::readAll(input);
    for (const std::int64_t maxBytes : {std::int64_t(0), std::int64_t(1) << 30}) {
        std::atomic<bool> cancel{false};
        int calls = 0;
        control.cancel = &cancel;
        control.progress = [&](double) {
            if (++calls == 2)
                cancel = true;
        };
        edit.maxBytes = maxBytes;
        const gif::EditResult result = gif::editGif(input, edit, out, control);
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.cancelled);
        EXPECT_EQ(giftest::readAll(out), before);
        EXPECT_EQ(giftest::readAll(input), inputBytes);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "a temporary file was left";
    }
}

// The time line: the size and each frame's delay, as giflib reads them; an
// edit of nothing writes the recording's own bytes.
TEST_F(EditTest, ReadsTheTimeLine)
{
    const gif::GifTimeline timeline = gif::readTimeline(input);
    EXPECT_TRUE(timeline.error.isEmpty());
    EXPECT_EQ(timeline.size, QSize(kWidth, kHeight));
    std::vector<int> expected;
    for (const auto& f : decode(input).frames)
        expected.push_back(f.delayCs);
    EXPECT_EQ(timeline.delaysCs, expected);

    const QString out = path(QStringLiteral("same.gif"));
    const gif::EditResult result = gif::editGif(input, gif::GifEdit{}, out);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(giftest::readAll(out), giftest::readAll(input));
    const gif::EditResult estimate = gif::editGif(input, gif::GifEdit{}, QString());
    EXPECT_EQ(estimate.bytes, QFileInfo(input).size());
}

} // namespace

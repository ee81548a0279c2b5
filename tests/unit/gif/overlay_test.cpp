// Frames whose change the next frame takes back are written with "restore
// to previous": the viewer takes them off, so the next frame need not paint
// back what was beneath. Whatever is written that way, each frame must be on
// the screen exactly at its own time.
#include "gif_test_frames.h"

#include <QDir>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>

using namespace giftest;
using testgif::differingPixels;

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 100;

QImage base()
{
    return fewColours(kWidth, kHeight, 30, 5);
}

// A two-coloured square, so that its pixels are not all alike.
QImage withSquare(QImage image, QPoint at, int size = 10)
{
    QPainter painter(&image);
    painter.fillRect(QRect(at, QSize(size, size)), QColor(250, 20, 200));
    painter.fillRect(QRect(at + QPoint(2, 2), QSize(size / 2, size / 2)), QColor(20, 250, 90));
    return image;
}

std::vector<Frame> movingSquare()
{
    std::vector<Frame> frames{{base(), 10}};
    for (int i = 0; i < 10; ++i)
        frames.push_back({withSquare(base(), {10 + 6 * i, 30 + 2 * i}), 10});
    return frames;
}

// A square on the first frame moves by less than its width a frame: the
// picture beneath it holds the square where it was, and a block shown ahead
// of a first overlay, painting the background back there, would take away
// the part the square covers in both frames.
std::vector<Frame> squareStartsMoving()
{
    std::vector<Frame> frames;
    for (int i = 0; i < 9; ++i)
        frames.push_back({withRect(base(), {10 + 16 * i, 30, 20, 20}, qRgb(250, 20, 200)), 10});
    return frames;
}

// The same square moving by more than its width: that block paints the
// background back where the square was before the first overlay.
std::vector<Frame> squareJumps()
{
    std::vector<Frame> frames;
    for (int i = 0; i < 6; ++i)
        frames.push_back({withRect(base(), {10 + 24 * i, 30, 20, 20}, qRgb(250, 20, 200)), 10});
    return frames;
}

// A shaded square moving by less than its width: its colours move with it,
// but one pixel has the same colour in each frame and the next (as pixels
// of a moving ball often do). The lead must leave that pixel; the overlays
// after it paint it back.
std::vector<Frame> shadedSquareMoving()
{
    std::vector<Frame> frames;
    for (int i = 0; i < 9; ++i) {
        QImage image = base();
        const QPoint at(10 + 12 * i, 30);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                image.setPixel(at.x() + x, at.y() + y, qRgb(40 + 10 * x, 60, 200));
        image.setPixel(at.x() + 15, at.y() + 10, qRgb(255, 255, 0));
        image.setPixel(at.x() + 3, at.y() + 10, qRgb(255, 255, 0));
        frames.push_back({image, 10});
    }
    return frames;
}

std::vector<Frame> blinking(const QRect& rect)
{
    std::vector<Frame> frames;
    for (int i = 0; i < 8; ++i)
        frames.push_back({i % 2 ? withRect(base(), rect, qRgb(0, 0, 0)) : base(), 10});
    return frames;
}

std::vector<Frame> blinkingIcon()
{
    return blinking({40, 20, 20, 20});
}

// Too small to pay for the blocks an overlay brings (the one pixel that
// takes it off when nothing else changes).
std::vector<Frame> blinkingCaret()
{
    return blinking({40, 20, 2, 12});
}

// Glyphs added at the top while the pointer moves at the bottom: the
// change is spread out, the typed part stays.
std::vector<Frame> typingFarFromThePointer()
{
    std::vector<Frame> frames;
    QImage typed = base();
    for (int i = 0; i < 8; ++i) {
        typed = withRect(typed, {4 + 7 * i, 4, 5, 8}, qRgb(10, 10, 10));
        frames.push_back({withSquare(typed, {140 - 4 * i, 80}, 8), 10});
    }
    return frames;
}

std::vector<Frame> growingBar()
{
    std::vector<Frame> frames;
    QImage image = base();
    for (int i = 0; i < 8; ++i) {
        image = withRect(image, {10 + 8 * i, 50, 8, 6}, qRgb(30, 60, 240));
        frames.push_back({image, 10});
    }
    return frames;
}

// The moving square with a short frame (merged into the next) after every
// other one: whether a short frame is shown depends on frames not yet come,
// so the frames around it are written as they are.
std::vector<Frame> movingSquareWithShortFrames()
{
    std::vector<Frame> frames = movingSquare();
    for (size_t i = 2; i < frames.size(); i += 2)
        frames[i].delayCs = 1;
    return frames;
}

struct OverlayCase {
    const char* name;
    std::vector<Frame> (*frames)();
    bool overlays; // some block is taken off again
    bool between;  // some block is shown between two frames' times
};

class OverlayTest : public EncoderTest, public ::testing::WithParamInterface<OverlayCase> {};

// The frames a viewer shows: a short frame gives its time to the next.
std::vector<Frame> shownFrames(const std::vector<Frame>& frames)
{
    std::vector<Frame> shown;
    int carried = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        if (frames[i].delayCs < 2 && i + 1 < frames.size()) {
            carried += frames[i].delayCs;
            continue;
        }
        shown.push_back({frames[i].image, frames[i].delayCs + carried});
        carried = 0;
    }
    return shown;
}

TEST_P(OverlayTest, EveryFrameIsShownExactlyAtItsTime)
{
    const OverlayCase& c = GetParam();
    const std::vector<Frame> frames = c.frames();
    GifEncoderOptions one;
    one.threads = 1;
    roundTrip(info(kWidth, kHeight), frames, one);
    const QByteArray single = readAll(path());
    GifEncoderOptions many;
    many.threads = 8;
    const auto gif = roundTrip(info(kWidth, kHeight), frames, many);
    EXPECT_EQ(readAll(path()), single) << "the thread count changed the file";

    const std::vector<Frame> shown = shownFrames(frames);
    int total = 0;
    for (const Frame& frame : shown)
        total += frame.delayCs;
    EXPECT_EQ(totalDelayCs(gif), total);
    const std::vector<QImage> screens = screensAtFrameTimes(gif, shown);
    for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(differingPixels(screens[i], shown[i].image), 0) << "frame " << i;

    bool anyOverlay = false;
    for (size_t b = 0; b < gif.frames.size(); ++b) {
        const auto& block = gif.frames[b];
        EXPECT_GE(block.delayCs, 2) << b;
        EXPECT_TRUE(block.disposal == 1 || block.disposal == 3) << b;
        anyOverlay = anyOverlay || block.disposal == 3;
    }
    EXPECT_EQ(anyOverlay, c.overlays);
    EXPECT_EQ(gif.frames.back().disposal, 1) << "the last frame stays";
}

// A picture shown between two frames (a block shown ahead of a frame's time)
// may show either frame's colour where they differ, but never loses what
// both show: a thing that moves must not vanish meanwhile.
TEST_P(OverlayTest, NothingVanishesBetweenFrames)
{
    const std::vector<Frame> shown = shownFrames(GetParam().frames());
    const auto gif = roundTrip(info(kWidth, kHeight), GetParam().frames());
    std::vector<int> starts{0};
    for (const Frame& frame : shown)
        starts.push_back(starts.back() + frame.delayCs);
    int at = 0;
    int between = 0;
    for (size_t b = 0; b < gif.frames.size(); at += gif.frames[b].delayCs, ++b) {
        const size_t before = size_t(std::upper_bound(starts.begin(), starts.end(), at) - starts.begin()) - 1;
        if (starts[before] == at || before + 1 >= shown.size())
            continue;
        ++between;
        const QImage& screen = gif.frames[b].screen;
        const QImage& a = shown[before].image;
        const QImage& z = shown[before + 1].image;
        int lost = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (a.pixel(x, y) == z.pixel(x, y) && screen.pixel(x, y) != a.pixel(x, y))
                    ++lost;
        EXPECT_EQ(lost, 0) << "block " << b << ", shown between frames " << before << " and " << before + 1;
    }
    EXPECT_EQ(between > 0, GetParam().between) << between << " blocks shown between frames";
}

// Other decoders' pictures, block by block, against giflib's.
struct Decoder {
    const char* name;
    // The picture after each block, or a reason to skip.
    std::vector<QImage> (*decode)(const QString& path, const QString& folder, std::string* skip);
};

std::vector<QImage> decodeWithQt(const QString& path, const QString&, std::string*)
{
    // The preview plays the file with Qt's own reader.
    std::vector<QImage> pictures;
    QImageReader reader(path, "gif");
    for (QImage image = reader.read(); !image.isNull(); image = reader.read())
        pictures.push_back(image);
    return pictures;
}

// Web services often re-encode uploads with GraphicsMagick, from the frames
// its -coalesce composes.
std::vector<QImage> decodeWithGraphicsMagick(const QString& path, const QString& folder, std::string* skip)
{
    const QString gm = QStandardPaths::findExecutable(QStringLiteral("gm"));
    if (gm.isEmpty()) {
        *skip = "GraphicsMagick's gm is not installed (scripts/packages.sh lists graphicsmagick)";
        return {};
    }
    QProcess process;
    process.start(gm, {QStringLiteral("convert"), path, QStringLiteral("-coalesce"), QStringLiteral("+adjoin"),
                       folder + QStringLiteral("/gm%04d.png")});
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        ADD_FAILURE() << "gm failed: " << process.readAllStandardError().toStdString();
    std::vector<QImage> pictures;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("gm*.png")}, QDir::Files, QDir::Name))
        pictures.push_back(QImage(folder + QLatin1Char('/') + name));
    return pictures;
}

class DecoderTest : public EncoderTest, public ::testing::WithParamInterface<std::tuple<OverlayCase, Decoder>> {};

TEST_P(DecoderTest, ShowsGiflibsPictures)
{
    const auto& [c, decoder] = GetParam();
    const auto gif = roundTrip(info(kWidth, kHeight), c.frames());
    std::string skip;
    const std::vector<QImage> pictures = decoder.decode(path(), dir.path(), &skip);
    if (!skip.empty())
        GTEST_SKIP() << skip;
    ASSERT_EQ(pictures.size(), gif.frames.size());
    for (size_t b = 0; b < gif.frames.size(); ++b)
        EXPECT_EQ(differingPixels(pictures[b].convertToFormat(QImage::Format_ARGB32), gif.frames[b].screen), 0)
            << decoder.name << ", block " << b;
}

const OverlayCase kOverlayCases[] = {
    {"MovingSquare", movingSquare, true, false},
    {"SquareStartsMoving", squareStartsMoving, false, false},
    {"SquareJumps", squareJumps, true, true},
    {"ShadedSquareMoving", shadedSquareMoving, true, true},
    {"BlinkingIcon", blinkingIcon, true, false},
    {"BlinkingCaret", blinkingCaret, false, false},
    {"MovingSquareWithShortFrames", movingSquareWithShortFrames, false, true},
    {"TypingFarFromThePointer", typingFarFromThePointer, false, false},
    {"GrowingBar", growingBar, false, false},
};

// An outline leaves the pixels inside it as they are, so its block names a
// transparent index; the block after it paints every pixel of the square
// and needs none. Some decoders keep the outline's index for it.
constexpr QRect kSquare{40, 20, 40, 40};

std::vector<Frame> squareAfterOutline(const QImage& square)
{
    QImage outlined = base();
    QPainter painter(&outlined);
    painter.setPen(QPen(QColor(10, 200, 250), 2));
    painter.drawRect(kSquare.adjusted(1, 1, -1, -1));
    painter.end();
    QImage filled = base();
    QPainter(&filled).drawImage(kSquare.topLeft(), square);
    return {{base(), 10}, {outlined, 10}, {filled, 10}, {filled, 10}};
}

// Two colours: a table whose every entry is written.
std::vector<Frame> checkerAfterOutline()
{
    QImage square(kSquare.size(), QImage::Format_RGB32);
    for (int y = 0; y < square.height(); ++y)
        for (int x = 0; x < square.width(); ++x)
            square.setPixel(x, y, (x + y) % 2 ? qRgb(1, 2, 3) : qRgb(250, 251, 252));
    return squareAfterOutline(square);
}

// More colours than a table holds: all 256 entries are written.
std::vector<Frame> photoAfterOutline()
{
    return squareAfterOutline(photoLike(kSquare.width(), kSquare.height(), 3));
}

const OverlayCase kTransparencyCases[] = {
    {"CheckerAfterOutline", checkerAfterOutline, false, false},
    {"PhotoAfterOutline", photoAfterOutline, false, false},
};

INSTANTIATE_TEST_SUITE_P(Changes, OverlayTest, ::testing::ValuesIn(kOverlayCases),
                         [](const auto& test) { return std::string(test.param.name); });

std::string decoderCaseName(const ::testing::TestParamInfo<std::tuple<OverlayCase, Decoder>>& test)
{
    return std::string(std::get<0>(test.param).name) + "_" + std::get<1>(test.param).name;
}

INSTANTIATE_TEST_SUITE_P(Changes, DecoderTest,
                         ::testing::Combine(::testing::ValuesIn(kOverlayCases),
                                            ::testing::Values(Decoder{"Qt", decodeWithQt},
                                                              Decoder{"GraphicsMagick", decodeWithGraphicsMagick})),
                         decoderCaseName);

INSTANTIATE_TEST_SUITE_P(Transparency, DecoderTest,
                         ::testing::Combine(::testing::ValuesIn(kTransparencyCases),
                                            ::testing::Values(Decoder{"Qt", decodeWithQt},
                                                              Decoder{"GraphicsMagick", decodeWithGraphicsMagick})),
                         decoderCaseName);

// Once the picture beneath has been painted clean, a moving square costs
// only its own place: no block grows along its path.
TEST_F(EncoderTest, AMovingSquareIsWrittenWhereItIsOnly)
{
    const auto gif = roundTrip(info(kWidth, kHeight), movingSquare());
    int overlays = 0;
    for (const auto& block : gif.frames)
        if (block.disposal == 3) {
            ++overlays;
            EXPECT_LE(block.rect.width() * block.rect.height(), 10 * 10) << block.rect.x();
        }
    EXPECT_GE(overlays, 7);
}

} // namespace

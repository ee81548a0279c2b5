// What the viewer shows: exact for few colours, close for photos, and still
// areas never touched after a lossy frame.
#include "gif_test_frames.h"

#include <QImageReader>
#include <QSet>

using namespace giftest;
using testgif::differingPixels;
using testgif::psnrRgb;

namespace {

class FidelityTest : public EncoderTest {};

TEST_F(FidelityTest, FewColoursRoundTripExactly)
{
    // First frame: exactly 256 colours (no transparency needed). Later
    // frames: changes whose colours are new, up to 255 of them.
    const QImage first = fewColours(97, 61, 256, 7);
    std::vector<Frame> frames{{first, 10}};
    QImage image = first;
    for (int i = 0; i < 6; ++i) {
        image = withRect(image, {3 + 11 * i, 2 + 7 * i, 9, 13}, qRgb(250 - 30 * i, 10 * i, 128));
        frames.push_back({image, 10});
    }
    const QImage newColours = fewColours(40, 30, 255, 9);
    {
        QPainter painter(&image);
        painter.drawImage(50, 25, newColours);
    }
    frames.push_back({image, 10});

    const auto gif = roundTrip(info(97, 61), frames);
    ASSERT_EQ(gif.frames.size(), frames.size());
    for (size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(differingPixels(gif.frames[i].screen, frames[i].image), 0) << "frame " << i;
}

TEST_F(FidelityTest, ChangesOnlyWriteTheirRectangleWithTransparency)
{
    const QImage a = fewColours(120, 80, 30, 3);
    const QImage b = withRect(withRect(a, {10, 20, 5, 5}, qRgb(255, 0, 0)), {40, 50, 3, 2}, qRgb(0, 255, 0));
    const auto gif = roundTrip(info(120, 80), {{a, 10}, {b, 10}});
    ASSERT_EQ(gif.frames.size(), 2u);
    EXPECT_EQ(gif.frames[0].rect, QRect(0, 0, 120, 80));
    EXPECT_EQ(gif.frames[1].rect, QRect(10, 20, 33, 32)); // bounding box of both changes
    EXPECT_GE(gif.frames[1].transparentIndex, 0);
    EXPECT_EQ(differingPixels(gif.frames[1].screen, b), 0);
}

TEST_F(FidelityTest, PhotoLikeFramesStayCloseAndStillAreasDoNotFlicker)
{
    const QImage photo = photoLike(200, 150, 11);
    // A moving ball of many colours: every frame's changes are lossy.
    std::vector<Frame> frames;
    for (int i = 0; i < 4; ++i) {
        QImage image = photo;
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QRadialGradient gradient(QPointF(40 + 30 * i, 60), 20);
        gradient.setColorAt(0, QColor(250, 80, 60));
        gradient.setColorAt(1, QColor(90, 10, 120));
        painter.setBrush(gradient);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(40 + 30 * i, 60), 20, 20);
        painter.end();
        frames.push_back({image, 8});
    }
    const auto gif = roundTrip(info(200, 150), frames);
    EXPECT_EQ(totalDelayCs(gif), 32);
    const std::vector<QImage> screens = screensAtFrameTimes(gif, frames);
    for (size_t i = 0; i < frames.size(); ++i)
        EXPECT_GT(psnrRgb(screens[i], frames[i].image), 34.0) << "frame " << i;

    // Pixels that did not change from one frame to the next keep their
    // value on the screen bit for bit, and every block is only the ball's
    // path.
    for (size_t i = 1; i < frames.size(); ++i) {
        qint64 changedStill = 0;
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 200; ++x)
                if (screens[i - 1].pixel(x, y) != screens[i].pixel(x, y)
                    && frames[i].image.pixel(x, y) == frames[i - 1].image.pixel(x, y))
                    ++changedStill;
        EXPECT_EQ(changedStill, 0) << "pixels that did not change in frame " << i << " changed on screen";
    }
    for (size_t b = 1; b < gif.frames.size(); ++b)
        EXPECT_LT(gif.frames[b].rect.width(), 100) << b;
}

TEST_F(FidelityTest, FrequentColoursOfLossyScreenContentStayExact)
{
    // Flat screen content with too many rare colours for a lossless frame:
    // the flat colours must come out exact, not dithered.
    QImage image = filled(160, 120, qRgb(240, 240, 240));
    {
        QPainter painter(&image);
        painter.fillRect(10, 10, 60, 40, QColor(30, 90, 200));
        painter.fillRect(90, 60, 50, 50, QColor(20, 20, 20));
    }
    QImage noisy = image;
    for (int i = 0; i < 600; ++i)
        noisy.setPixel(i % 160, 115 + i / 160, qRgb(i % 256, (i * 7) % 256, (i * 13) % 256));
    const auto gif = roundTrip(info(160, 120), {{noisy, 10}});
    ASSERT_EQ(gif.frames.size(), 1u);
    const QImage& shown = gif.frames[0].screen;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160 && (y < 115 || y > 118); ++x)
            ASSERT_EQ(shown.pixel(x, y), noisy.pixel(x, y)) << x << "," << y;
}

// A first frame of more colours than the palette search takes one by one
// (a noisy photo as a wallpaper) with a window over it, then the window
// dragged: the photo stays close, the window's flat colours exact.
TEST_F(FidelityTest, WindowDraggedOverANoisyPhotoOfManyColours)
{
    const QImage photo = photoLike(640, 360, 21);
    QSet<QRgb> distinct;
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            distinct.insert(photo.pixel(x, y));
    ASSERT_GT(distinct.size(), 100000);
    std::vector<Frame> frames;
    for (int i = 0; i < 3; ++i) {
        QImage image = photo;
        QPainter painter(&image);
        painter.fillRect(100 + 40 * i, 80 + 10 * i, 200, 120, QColor(250, 250, 250));
        painter.fillRect(100 + 40 * i, 80 + 10 * i, 200, 20, QColor(60, 90, 160));
        painter.end();
        frames.push_back({image, 10});
    }
    const auto gif = roundTrip(info(640, 360), frames);
    const std::vector<QImage> screens = screensAtFrameTimes(gif, frames);
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_GT(psnrRgb(screens[i], frames[i].image), 36.0) << "frame " << i;
        const QRect window(100 + 40 * int(i), 80 + 10 * int(i), 200, 120);
        EXPECT_EQ(differingPixels(screens[i].copy(window), frames[i].image.copy(window)), 0) << "frame " << i;
    }
}

} // namespace

namespace {

TEST_F(FidelityTest, LossyFramesLikeTheFirstStayCloseOnItsPalette)
{
    // The same photo shifted sideways: every pixel changes, with colours
    // much like the first frame's (the global palette serves them).
    const QImage photo = photoLike(240, 120, 5);
    std::vector<Frame> frames{{photo.copy(0, 0, 200, 120), 10}};
    for (int shift = 3; shift <= 12; shift += 3)
        frames.push_back({photo.copy(shift, 0, 200, 120), 10});
    const auto gif = roundTrip(info(200, 120), frames);
    ASSERT_EQ(gif.frames.size(), frames.size());
    for (size_t i = 0; i < frames.size(); ++i)
        EXPECT_GT(psnrRgb(gif.frames[i].screen, frames[i].image), 34.0) << "frame " << i;
}

// A small lossy change gets a colour table of its own. One that the viewer
// takes off again with the next frame (an overlay, here a patch moving over
// a photo) needs fewer entries than a full table to be as faithful as the
// picture around it, and the fewer the smaller its share of the picture;
// one that stays keeps a full table, as its error stays on the screen.
TEST_F(FidelityTest, SmallLossyChangesTakeFewerColoursOnlyWhenTakenOffAgain)
{
    struct Case {
        const char* name;
        int width, height;
        int step;        // how far the patch moves each frame
        int mostColours; // in each table of the patch's overlays
        bool fewerColours;
        double lessFaithful; // most dB a picture may lose against the first frame
    };
    for (const Case c : {Case{"stays", 240, 160, 0, 256, false, 0.5}, Case{"moves on", 240, 160, 12, 128, true, 0.5},
                         Case{"moves on a large screen", 960, 540, 12, 32, true, 0.1}}) {
        SCOPED_TRACE(c.name);
        const QImage photo = photoLike(c.width, c.height, 21);
        const QImage patch = photoLike(40, 30, 22).mirrored(true, false);
        const auto patchedAt = [&](int left) {
            QImage patched = photo;
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 40; ++x)
                    patched.setPixel(left + x, 40 + y, patch.pixel(x, y));
            return patched;
        };
        std::vector<Frame> frames{{photo, 10}};
        for (int i = 0; i < 8; ++i)
            frames.push_back({patchedAt(20 + c.step * i), 10});
        const auto gif = roundTrip(info(c.width, c.height), frames);
        const std::vector<QImage> screens = screensAtFrameTimes(gif, frames);
        const double firstFrame = psnrRgb(screens[0], photo);
        bool anyFewer = false;
        for (size_t b = 1; b < gif.frames.size(); ++b) {
            const auto& block = gif.frames[b];
            if (!block.localColourTable || block.rect.width() * block.rect.height() < 40 * 30)
                continue; // a lead block, or one pixel that takes an overlay off
            anyFewer = anyFewer || block.localColours < 256;
            EXPECT_EQ(block.localColours < 256, block.disposal == 3) << "block " << b;
            if (block.disposal == 3) {
                EXPECT_LE(block.localColours, c.mostColours) << "block " << b;
            }
        }
        EXPECT_EQ(anyFewer, c.fewerColours);
        for (size_t i = 1; i < frames.size(); ++i)
            EXPECT_GT(psnrRgb(screens[i], frames[i].image), firstFrame - c.lessFaithful) << "frame " << i;
    }
}

TEST_F(FidelityTest, QtReadsTheSameFrames)
{
    // The preview plays our files with Qt's own GIF reader.
    const QImage a = fewColours(90, 60, 40, 4);
    const QImage b = withRect(a, {10, 10, 20, 8}, qRgb(0, 200, 100));
    const QImage c = withRect(photoLike(90, 60, 2), {0, 0, 5, 5}, qRgb(1, 2, 3));
    const auto gif = roundTrip(info(90, 60), {{a, 10}, {b, 20}, {c, 30}});
    QImageReader reader(path(), "gif");
    ASSERT_TRUE(reader.canRead()) << reader.errorString().toStdString();
    for (size_t i = 0; i < gif.frames.size(); ++i) {
        const QImage shown = reader.read();
        ASSERT_FALSE(shown.isNull()) << "frame " << i << ": " << reader.errorString().toStdString();
        EXPECT_EQ(differingPixels(shown.convertToFormat(QImage::Format_ARGB32), gif.frames[i].screen), 0) << i;
    }
}

} // namespace

namespace {

std::vector<Frame> movingBall(int count, int delayCs)
{
    const QImage photo = photoLike(160, 100, 8);
    std::vector<Frame> frames;
    for (int i = 0; i < count; ++i) {
        QImage image = photo;
        QPainter painter(&image);
        painter.setBrush(QColor(220, 30 + 40 * i, 40));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(30 + 25 * i, 50), 14, 14);
        painter.end();
        frames.push_back({image, delayCs});
    }
    return frames;
}

TEST_F(FidelityTest, LossyRecordingStartingWithAShortFrame)
{
    // The short first frame merges into the second, whose palette then
    // becomes the global one that the later lossy frames wait for.
    std::vector<Frame> frames = movingBall(5, 10);
    frames[0].delayCs = 1;
    const auto gif = roundTrip(info(160, 100), frames);
    EXPECT_EQ(totalDelayCs(gif), 41);
    // The first frame is not shown on its own: the second takes its time.
    const std::vector<Frame> shown(frames.begin() + 1, frames.end());
    std::vector<Frame> timed = shown;
    timed[0].delayCs = 11;
    const std::vector<QImage> screens = screensAtFrameTimes(gif, timed);
    for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_GT(psnrRgb(screens[i], shown[i].image), 34.0) << "frame " << i;
}

TEST_F(FidelityTest, ResetWhileLossyFramesWaitThenRecordAgain)
{
    auto encoder = makeGifEncoder();
    encoder->begin(info(160, 100));
    addFrames(*encoder, movingBall(6, 10));
    encoder->reset();
    encoder->close();
    const std::vector<Frame> frames = movingBall(3, 20);
    encoder->begin(info(160, 100));
    addFrames(*encoder, frames);
    ASSERT_TRUE(encoder->writeFile(path()));
    const auto gif = testgif::decodeGifFile(path());
    ASSERT_TRUE(gif.has_value());
    ASSERT_EQ(gif->frames.size(), 3u);
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(gif->frames[i].delayCs, 20);
        EXPECT_GT(psnrRgb(gif->frames[i].screen, frames[i].image), 34.0) << "frame " << i;
    }
}

} // namespace

namespace {

// Changes far apart may be written as several blocks, the first ones shown
// ahead of the frame for the shortest delay viewers keep, taken from the
// frame before. Whatever the split, each frame's picture must be on the
// screen, exactly, at the frame's own time, no block may be shorter than
// 2 hundredths, and the file lasts as long as the frames.
struct SplitCase {
    const char* name;
    int firstDelayCs;      // the time the frame before the split one can give
    size_t expectedBlocks; // for the three frames
};

class SplitFidelityTest : public EncoderTest, public ::testing::WithParamInterface<SplitCase> {};

// Many-coloured patches in three corners of a noisy screen.
QImage patched(const QImage& base, unsigned seed)
{
    QImage image = base;
    QPainter painter(&image);
    const QPoint corners[] = {{6, 6}, {290, 10}, {12, 205}};
    for (const QPoint& at : corners)
        painter.drawImage(at, fewColours(24, 20, 60, seed++));
    return image;
}

TEST_P(SplitFidelityTest, EveryFrameIsShownExactlyAtItsTime)
{
    const SplitCase& c = GetParam();
    const QImage base = fewColours(320, 240, 6, 3);
    const std::vector<Frame> frames{{base, c.firstDelayCs}, {patched(base, 10), 10}, {patched(base, 20), 10}};
    // The parts a frame may have follow from the frames before it, never
    // from which worker finished first.
    GifEncoderOptions one;
    one.threads = 1;
    roundTrip(info(320, 240), frames, one);
    const QByteArray single = readAll(path());
    GifEncoderOptions many;
    many.threads = 8;
    const auto gif = roundTrip(info(320, 240), frames, many);
    EXPECT_EQ(readAll(path()), single);
    ASSERT_EQ(gif.frames.size(), c.expectedBlocks);

    int total = 0;
    for (const auto& block : gif.frames) {
        EXPECT_GE(block.delayCs, 2);
        total += block.delayCs;
    }
    EXPECT_EQ(total, c.firstDelayCs + 20);

    // The screen at each frame's start: after the last block begun by then.
    int start = 0;
    for (const Frame& frame : frames) {
        int shownAt = 0;
        const QImage* screen = nullptr;
        for (const auto& block : gif.frames) {
            if (shownAt > start)
                break;
            screen = &block.screen;
            shownAt += block.delayCs;
        }
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(differingPixels(*screen, frame.image), 0) << "at " << start;
        start += frame.delayCs;
    }
    // A block shown ahead holds only pixels of the frame before or after it.
    for (size_t b = 0; b < gif.frames.size(); ++b)
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x) {
                const QRgb shown = gif.frames[b].screen.pixel(x, y);
                bool known = false;
                for (const Frame& frame : frames)
                    known = known || shown == frame.image.pixel(x, y);
                ASSERT_TRUE(known) << "block " << b << " at " << x << "," << y;
            }
}

INSTANTIATE_TEST_SUITE_P(Lead, SplitFidelityTest,
                         ::testing::Values(SplitCase{"ThreePartsWhenTheFrameBeforeSparesFour", 10, 7},
                                           SplitCase{"TwoPartsWhenItSparesTwo", 4, 6},
                                           SplitCase{"OneBlockWhenItSparesLess", 3, 5}),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace

// Saving in the middle of a recording (the preview does) and adding frames
// after it: every save shows the frames added so far, as one uninterrupted
// recording would.
#include "gif_test_frames.h"

using namespace giftest;

namespace {

constexpr int kW = 24, kH = 25;
constexpr QRgb kBlack = 0xFF000000, kWhite = 0xFFFFFFFF;

// Few colours, so that every frame is written exactly.
QImage screenWith(std::initializer_list<QRect> whiteRects)
{
    QImage image = filled(kW, kH, kBlack);
    for (const QRect& rect : whiteRects)
        image = withRect(image, rect, kWhite);
    return image;
}

// Frames: a white square appears, goes again in a short frame (delay under
// the shortest viewers keep, merged into the next one when one comes), and
// another appears elsewhere. Where the short frame took the first square
// off, the frames after it must still paint it off.
const std::vector<Frame> kFrames = {
    {screenWith({}), 8385},
    {screenWith({{2, 3, 6, 5}}), 10719},
    {screenWith({}), 0},
    {screenWith({{14, 15, 4, 4}}), 10},
    {screenWith({{14, 15, 4, 4}, {1, 1, 2, 2}}), 1},
    {screenWith({{1, 1, 2, 2}}), 7},
    {screenWith({{5, 5, 3, 3}}), 0},
    {screenWith({{5, 5, 3, 3}}), 0},
    {screenWith({{20, 20, 3, 3}}), 12},
};

// A short first frame: until a frame follows it, it is the whole file.
const std::vector<Frame> kShortFirst = {
    {screenWith({{2, 3, 6, 5}}), 0},
    {screenWith({{14, 15, 4, 4}}), 10},
    {screenWith({{14, 15, 4, 4}, {1, 1, 2, 2}}), 10},
};

// A small square moving over a still picture, which the encoder writes as
// frames the viewer takes off again by itself, and a short frame after them.
std::vector<Frame> movingSquare()
{
    std::vector<Frame> frames;
    const QImage still = fewColours(160, 100, 30, 5);
    frames.push_back({still, 10});
    for (int i = 0; i < 12; ++i) {
        const QImage square = withRect(still, {10 + 6 * i, 30 + 2 * i, 10, 10}, qRgb(250, 20, 200));
        frames.push_back({withRect(square, {12 + 6 * i, 32 + 2 * i, 5, 5}, qRgb(20, 250, 90)), i == 8 ? 1 : 10});
    }
    return frames;
}
const std::vector<Frame> kMovingSquare = movingSquare();

struct SaveThenAddCase {
    const char* name;
    const std::vector<Frame>* frames;
    int threads;
    std::vector<int> savesAfter; // frames added before each save (the last save follows the last frame)
    bool alsoEndFrames = false;  // endFrames() before the save, as a wait for the workers does
};

void PrintTo(const SaveThenAddCase& c, std::ostream* out)
{
    *out << c.name;
}

class SaveThenAddTest : public EncoderTest, public ::testing::WithParamInterface<SaveThenAddCase> {};

// After a save, the frames added so far are on the screen as they were
// added: every frame that is shown for a while, and the last one.
void expectShowsFrames(const testgif::DecodedGif& gif, const std::vector<Frame>& added)
{
    ASSERT_EQ(gif.frames.empty(), added.empty());
    if (added.empty())
        return;
    const std::vector<QImage> screens = screensAtFrameTimes(gif, added);
    for (size_t i = 0; i < added.size(); ++i) {
        const bool last = i + 1 == added.size();
        if (added[i].delayCs < 2 && !last)
            continue; // merged into the next frame
        SCOPED_TRACE(testing::Message() << "frame " << i << " of " << added.size());
        EXPECT_EQ(testgif::differingPixels(screens[i], added[i].image), 0);
    }
    EXPECT_EQ(testgif::differingPixels(gif.frames.back().screen, added.back().image), 0);
}

TEST_P(SaveThenAddTest, EverySaveShowsTheFramesAddedSoFar)
{
    const SaveThenAddCase& c = GetParam();
    const std::vector<Frame>& frames = *c.frames;
    GifEncoderOptions options;
    options.threads = c.threads;
    auto encoder = makeGifEncoder(options);
    encoder->begin(info(frames[0].image.width(), frames[0].image.height()));

    std::vector<int> saves = c.savesAfter;
    saves.push_back(int(frames.size()));
    std::vector<Frame> added;
    for (const int until : saves) {
        while (int(added.size()) < until) {
            added.push_back(frames[added.size()]);
            addFrames(*encoder, {added.back()});
        }
        if (c.alsoEndFrames)
            encoder->endFrames();
        SCOPED_TRACE(testing::Message() << "save after " << added.size() << " frames");
        ASSERT_TRUE(encoder->writeFile(path()));
        QString error;
        const auto gif = testgif::decodeGifFile(path(), &error);
        ASSERT_TRUE(gif.has_value()) << error.toStdString();
        expectShowsFrames(*gif, added);
    }
}

INSTANTIATE_TEST_SUITE_P(Saves, SaveThenAddTest,
                         ::testing::Values(
                             // The fuzz target's find: a save right after a short frame.
                             SaveThenAddCase{"AfterAShortFrame", &kFrames, 3, {3}},
                             SaveThenAddCase{"AfterAShortFrameOneThread", &kFrames, 1, {3}},
                             SaveThenAddCase{"AfterAShortFirstFrame", &kShortFirst, 2, {1}},
                             SaveThenAddCase{"AfterEachFrame", &kFrames, 3, {1, 2, 3, 4, 5, 6, 7, 8}},
                             SaveThenAddCase{"AfterEachFrameEndingFirst", &kFrames, 2, {1, 2, 3, 4, 5, 6, 7, 8}, true},
                             SaveThenAddCase{"WithNoFrame", &kFrames, 3, {0, 0}},
                             SaveThenAddCase{"AfterFourAndFiveFrames", &kFrames, 4, {4, 5}},
                             SaveThenAddCase{"AfterTwoShortFramesRunning", &kFrames, 8, {7, 8}},
                             SaveThenAddCase{"AmongOverlays", &kMovingSquare, 3, {6, 10, 11}}),
                         [](const ::testing::TestParamInfo<SaveThenAddCase>& test) {
                             return std::string(test.param.name);
                         });

} // namespace

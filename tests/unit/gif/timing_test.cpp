// Delays: identical frames fold together, short frames merge into the next
// (a short last frame takes its time from the one before), nothing wraps
// past 65535.
#include "gif_test_frames.h"

using namespace giftest;

namespace {

// Delays are in hundredths of a second. `expected` lists only the frames left in the file after
// folding and merging, so it can be shorter than `input`.
struct TimingCase {
    const char* name;
    std::vector<std::pair<char, int>> input;    // picture letter, delay
    std::vector<std::pair<char, int>> expected; // picture shown, delay written
};

// The same letter must give the same picture each time, since the test draws it once to encode and
// again to compare. 'A' has its square at x = 2 with green 255, 'E' at x = 14 with green 175.
QImage pictureFor(char letter)
{
    // Distinct pictures that differ only in a small square.
    QImage image = fewColours(40, 30, 12, 5);
    return withRect(image, {2 + 3 * (letter - 'A'), 4, 3, 3}, qRgb(255, 255 - 20 * (letter - 'A'), 0));
}

class TimingTest : public EncoderTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(TimingTest, WritesTheExpectedFramesAndDelays)
{
    const TimingCase& c = GetParam();
    std::vector<Frame> frames;
    for (const auto& [letter, delay] : c.input)
        frames.push_back({pictureFor(letter), delay});
    const auto gif = roundTrip(info(40, 30), frames);
    // Stops here on a wrong count, because the loop below indexes both lists together.
    ASSERT_EQ(gif.frames.size(), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i) {
        EXPECT_EQ(gif.frames[i].delayCs, c.expected[i].second) << "frame " << i;
        EXPECT_EQ(testgif::differingPixels(gif.frames[i].screen, pictureFor(c.expected[i].first)), 0)
            << "frame " << i << " should show " << c.expected[i].first;
    }
}

// In ShortChain the delays 1 + 0 + 1 add up to 2, enough for one frame, which shows the last
// picture merged, C. A short last frame has no next one: with A 10 and B 1, B is raised to 2 and A
// pays with 9, so the total stays 11. A frame already at 2 gives nothing. FoldSaturates would
// reach 120000 and stops at 65535.
INSTANTIATE_TEST_SUITE_P(
    Delays, TimingTest,
    ::testing::Values(
        TimingCase{"Distinct", {{'A', 10}, {'B', 20}, {'C', 30}}, {{'A', 10}, {'B', 20}, {'C', 30}}},
        TimingCase{"IdenticalFold", {{'A', 10}, {'A', 20}, {'A', 5}, {'B', 30}, {'B', 7}}, {{'A', 35}, {'B', 37}}},
        TimingCase{"ShortMergesIntoNext", {{'A', 10}, {'B', 1}, {'C', 10}}, {{'A', 10}, {'C', 11}}},
        TimingCase{"ShortFirst", {{'A', 0}, {'B', 5}, {'C', 6}}, {{'B', 5}, {'C', 6}}},
        TimingCase{"ShortChain", {{'A', 1}, {'B', 0}, {'C', 1}, {'D', 3}}, {{'C', 2}, {'D', 3}}},
        TimingCase{"ShortLastTakesItsTimeFromTheOneBefore", {{'A', 10}, {'B', 1}}, {{'A', 9}, {'B', 2}}},
        TimingCase{"ShortLastAfterAShortOne", {{'A', 2}, {'B', 0}}, {{'A', 2}, {'B', 2}}},
        TimingCase{"EveryOtherShortGivesOneFramePerTwo",
                   {{'A', 1}, {'B', 1}, {'C', 1}, {'D', 1}, {'E', 2}},
                   {{'B', 2}, {'D', 2}, {'E', 2}}},
        TimingCase{"ShortFlickerBackToSame", {{'A', 10}, {'B', 1}, {'A', 10}}, {{'A', 21}}},
        TimingCase{"ShortLastSameAsBefore", {{'A', 10}, {'A', 1}}, {{'A', 11}}},
        TimingCase{"OnlyShortFrames", {{'A', 0}, {'B', 0}, {'C', 0}}, {{'C', 2}}},
        TimingCase{"FoldSaturates", {{'A', 60000}, {'A', 60000}, {'B', 65535}}, {{'A', 65535}, {'B', 65535}}},
        TimingCase{"MergeSaturates", {{'A', 10}, {'B', 1}, {'C', 65535}}, {{'A', 10}, {'C', 65535}}}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace

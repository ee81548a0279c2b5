// The review's edits: what a trim, a cut and a crop keep, what they refuse,
// 还原, and how long the edits last.
#include "core/review_edits.h"

#include <gtest/gtest.h>

namespace {

// Five frames of 10 cs: 50 cs in all, a 40 x 30 picture.
ReviewEdits recording()
{
    ReviewEdits edits;
    edits.setRecording(QSize(40, 30), {10, 10, 10, 10, 10});
    return edits;
}

// Times are in cs. b matters only for a Cut, but a refused Start or End must still spell it out to
// reach taken, as in {Step::Start, 50, 0, false}.
struct Step {
    enum Kind { Start, End, Cut } kind;
    int a;
    int b = 0;
    bool taken = true;
};

// Checks the answer of every step and not just the end state, so a wrongly accepted edit is
// reported at the step that caused it. The kind is printed as its number: Start 0, End 1, Cut 2.
void apply(ReviewEdits& edits, const Step& step)
{
    bool taken = false;
    switch (step.kind) {
    case Step::Start:
        taken = edits.setTrimStart(step.a);
        break;
    case Step::End:
        taken = edits.setTrimEnd(step.a);
        break;
    case Step::Cut:
        taken = edits.cut({step.a, step.b});
        break;
    }
    EXPECT_EQ(taken, step.taken) << "step kind " << step.kind << " at " << step.a;
}

TEST(ReviewEdits, TrimsAndCutsKeepTheirTimeOrAreRefusedWhenNothingWouldBeLeft)
{
    // keptCs is the trimmed range less the cuts in it, and cuts are expected in time order,
    // whatever order they were made in. In the merging case 10-20 and 20-30 become 10-30; with 0-5
    // that removes 25 of 50 cs and keeps 25. A refused step must leave the earlier ones standing:
    // after the cut 20-50, a start at 20 is refused and 20 cs stay kept.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int keptCs;
        std::vector<std::pair<int, int>> cuts;
    } cases[] = {
        {"trim start", {{Step::Start, 20}}, 30, {}},
        {"trim end", {{Step::End, 30}}, 30, {}},
        {"both", {{Step::Start, 10}, {Step::End, 40}}, 30, {}},
        {"a start at the end leaves nothing", {{Step::Start, 50, 0, false}}, 50, {}},
        {"an end before the start", {{Step::Start, 30}, {Step::End, 20, 0, false}}, 20, {}},
        {"an end at the start", {{Step::End, 0, 0, false}}, 50, {}},
        {"a cut", {{Step::Cut, 10, 20}}, 40, {{10, 20}}},
        {"cuts that touch are merged",
         {{Step::Cut, 10, 20}, {Step::Cut, 20, 30}, {Step::Cut, 0, 5}},
         25,
         {{0, 5}, {10, 30}}},
        {"a cut of everything", {{Step::Cut, 0, 50, false}}, 50, {}},
        {"an empty cut", {{Step::Cut, 20, 20, false}}, 50, {}},
        {"a cut of all the trim keeps", {{Step::Start, 10}, {Step::End, 30}, {Step::Cut, 5, 35, false}}, 20, {}},
        {"a trim onto what the cuts left", {{Step::Cut, 20, 50}, {Step::Start, 20, 0, false}}, 20, {{20, 50}}},
        {"a cut beyond the end is clamped", {{Step::Cut, 40, 90}}, 40, {{40, 50}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh object for each case, so no trim or cut carries over into the next.
        ReviewEdits edits = recording();
        for (const Step& step : c.steps)
            apply(edits, step);
        EXPECT_EQ(edits.keptCs(), c.keptCs);
        // Copied into pairs, which compare directly with the table's expected list.
        std::vector<std::pair<int, int>> cuts;
        for (const gif::TimeSpan& span : edits.edit().cuts)
            cuts.emplace_back(span.startCs, span.endCs);
        EXPECT_EQ(cuts, c.cuts);
    }
}

TEST(ReviewEdits, CropIsClampedToThePictureOrRefused)
{
    // The picture covers x 0 to 39 and y 0 to 29. A 20 x 20 crop at (-5, -5) loses 5 pixels on two
    // sides and becomes 15 x 15 at the origin; one at (30, 20) has only 10 x 10 left inside. At x
    // 40 nothing overlaps, so it is refused.
    struct Case {
        const char* name;
        QRect asked;
        bool taken;
        QRect crop;
    } cases[] = {
        {"inside", QRect(5, 5, 10, 8), true, QRect(5, 5, 10, 8)},
        {"over the top left", QRect(-5, -5, 20, 20), true, QRect(0, 0, 15, 15)},
        {"over the bottom right", QRect(30, 20, 20, 20), true, QRect(30, 20, 10, 10)},
        {"the whole picture is no crop", QRect(-1, -1, 50, 50), true, QRect()},
        {"outside", QRect(40, 0, 10, 10), false, QRect(1, 1, 2, 2)},
        {"zero size", QRect(5, 5, 0, 0), false, QRect(1, 1, 2, 2)},
        {"zero width", QRect(5, 5, 0, 9), false, QRect(1, 1, 2, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReviewEdits edits = recording();
        // Starts from a known crop: a refusal must leave it as it was, and asking for the whole
        // picture must clear it to an empty rectangle.
        ASSERT_TRUE(edits.setCrop(QRect(1, 1, 2, 2)));
        EXPECT_EQ(edits.setCrop(c.asked), c.taken);
        EXPECT_EQ(edits.edit().crop, c.crop);
    }
}

TEST(ReviewEdits, RevertGivesTheWholeRecordingBackAndANewRecordingDropsTheEdits)
{
    ReviewEdits edits = recording();
    EXPECT_FALSE(edits.edited());
    edits.setTrimStart(10);
    edits.cut({20, 30});
    edits.setCrop(QRect(0, 0, 20, 20));
    edits.setScalePercent(50);
    edits.setScalePercent(42); // not offered: stays at 50
    edits.setQuality(9);       // clamped to the last step
    edits.setMaxBytes(1000);
    EXPECT_TRUE(edits.edited());
    EXPECT_EQ(edits.edit().scalePercent, 50);
    // Steps count from 0, so the highest is one below the number of steps.
    EXPECT_EQ(edits.edit().quality, gif::kQualitySteps - 1);

    // The same recording seen again, longer (it was still running): the
    // edits stay.
    edits.setRecording(QSize(40, 30), {10, 10, 10, 10, 10, 10});
    EXPECT_EQ(edits.edit().fromCs, 10);
    // Six frames make 60 cs; the trim takes the first 10 and the cut 20-30 another 10, which
    // leaves 40.
    EXPECT_EQ(edits.keptCs(), 40);

    edits.revert();
    EXPECT_FALSE(edits.edited());
    // Reverting gives 60 and not the original 50, because the longer recording stays in place.
    EXPECT_EQ(edits.keptCs(), 60);

    // Gives recordingStarted() an edit to drop; without it the next check would pass anyway.
    edits.setTrimEnd(20);
    edits.recordingStarted();
    EXPECT_FALSE(edits.edited());
    // The frame delays go too, not just the edits.
    EXPECT_TRUE(edits.delaysCs().empty());
}

} // namespace

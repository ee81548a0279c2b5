// FramePacer: evenly spaced frames at a little under the encoder's own
// spacing while it cannot follow, no spacing while it keeps up, and the
// overload ends once the screen is still and the encoder caught up, or the
// encoder kept up for a long while.
#include "core/frame_pacer.h"

#include <gtest/gtest.h>

namespace {

// The encoder finishes one frame every `periodCs` from `fromCs` on, seen at
// ticks 5 cs apart.
void encoderFinishesEvery(FramePacer& pacer, int periodCs, std::int64_t fromCs, std::int64_t toCs, int& encoded)
{
    for (std::int64_t t = fromCs; t <= toCs; t += 5) {
        if ((t - fromCs) % periodCs == 0)
            ++encoded;
        pacer.observe(t, encoded, true);
    }
}

TEST(FramePacer, SpacesFramesAtTheEncodersPaceWhileItIsBehind)
{
    struct Case {
        int periodCs;
        std::int64_t spacingCs; // 4/5 of the period
    };
    for (const Case c : {Case{50, 40}, Case{100, 80}, Case{20, 16}}) {
        SCOPED_TRACE(c.periodCs);
        FramePacer pacer;
        int encoded = 0;
        EXPECT_TRUE(pacer.allows(0)); // the first frame
        pacer.taken(0);
        encoderFinishesEvery(pacer, c.periodCs, 0, 1000, encoded);
        ASSERT_TRUE(pacer.overloaded());
        EXPECT_EQ(pacer.spacingCs(), c.spacingCs);
        pacer.taken(1000);
        EXPECT_FALSE(pacer.allows(1000 + c.spacingCs - 1));
        EXPECT_TRUE(pacer.allows(1000 + c.spacingCs));
    }
}

// A recording's first frame may keep the encoder busy for seconds before
// any frame is finished: frames then come spaced all the same, never at
// every tick until the encoder's room is full.
TEST(FramePacer, SpacesFramesBeforeTheEncodersPaceIsKnown)
{
    FramePacer pacer;
    pacer.taken(0);
    pacer.observe(5, 0, false);
    EXPECT_EQ(pacer.spacingCs(), 0); // nothing waits yet
    pacer.taken(5);
    pacer.observe(10, 0, true);
    const std::int64_t spacing = pacer.spacingCs();
    EXPECT_GE(spacing, 50);
    EXPECT_LE(spacing, 90); // a picture held under 1 s with two frames in the room
    pacer.taken(10);
    EXPECT_FALSE(pacer.allows(15));
    EXPECT_TRUE(pacer.allows(10 + spacing));
    // One frame finished: still no pace to go by.
    pacer.observe(20, 1, true);
    EXPECT_EQ(pacer.spacingCs(), spacing);
    pacer.observe(40, 3, true);
    EXPECT_EQ(pacer.spacingCs(), 20 * 4 / (5 * 2));
}

TEST(FramePacer, NoSpacingWhileTheEncoderKeepsUpAndTheOverloadEndsOnAStillScreen)
{
    FramePacer pacer;
    int encoded = 0;
    for (std::int64_t t = 0; t <= 500; t += 5) {
        pacer.observe(t, ++encoded, false);
        pacer.taken(t);
        EXPECT_TRUE(pacer.allows(t + 5));
    }
    EXPECT_FALSE(pacer.overloaded());

    encoderFinishesEvery(pacer, 50, 505, 1500, encoded);
    ASSERT_TRUE(pacer.overloaded());
    // Caught up for a moment while the screen goes on changing: still
    // overloaded, and the next frame may come at once.
    pacer.observe(1505, encoded, false);
    EXPECT_TRUE(pacer.overloaded());
    EXPECT_EQ(pacer.spacingCs(), 0);
    pacer.observe(1510, encoded, true);
    EXPECT_EQ(pacer.spacingCs(), 40);
    // A still screen while the encoder is busy keeps it too.
    pacer.screenStill(true);
    EXPECT_TRUE(pacer.overloaded());
    pacer.screenStill(false);
    EXPECT_FALSE(pacer.overloaded());
    EXPECT_EQ(pacer.spacingCs(), 0);

    // Caught up for kCalmCs while the screen goes on changing: it ends too.
    encoderFinishesEvery(pacer, 50, 1510, 2500, encoded);
    ASSERT_TRUE(pacer.overloaded());
    pacer.observe(2500 + FramePacer::kCalmCs - 5, encoded, false);
    EXPECT_TRUE(pacer.overloaded());
    pacer.observe(2500 + FramePacer::kCalmCs, encoded, false);
    EXPECT_FALSE(pacer.overloaded());

    // A new recording measures afresh.
    pacer.reset();
    EXPECT_EQ(pacer.spacingCs(), 0);
    EXPECT_TRUE(pacer.allows(0));
}

} // namespace

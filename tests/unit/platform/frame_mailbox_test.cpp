// The hand-over of pushed pictures to the tick: the newest one wins, nothing
// is handed twice, and the end comes after the last picture.
#include "platform/qt/frame_mailbox.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

using Kind = FrameUpdate::Kind;

TEST(FrameMailbox, HandsTheNewestPictureOnceThenTheEndAfterTheLastPicture)
{
    FrameMailbox mailbox;
    EXPECT_EQ(mailbox.take().kind, Kind::Unchanged);
    EXPECT_TRUE(mailbox.waiting());

    mailbox.deliver(QByteArray("a"));
    EXPECT_FALSE(mailbox.waiting());
    mailbox.deliver(QByteArray("b")); // replaces "a", which was never taken
    FrameUpdate update = mailbox.take();
    EXPECT_EQ(update.kind, Kind::NewPicture);
    EXPECT_EQ(update.picture, QByteArray("b"));
    EXPECT_EQ(mailbox.take().kind, Kind::Unchanged);

    mailbox.deliver(QByteArray("c"));
    mailbox.end(QStringLiteral("gone"));
    mailbox.end(QStringLiteral("later")); // the first reason stays
    mailbox.deliver(QByteArray("d"));     // after the end: dropped
    update = mailbox.take();
    EXPECT_EQ(update.kind, Kind::NewPicture);
    EXPECT_EQ(update.picture, QByteArray("c"));
    for (int i = 0; i < 2; ++i) {
        update = mailbox.take();
        EXPECT_EQ(update.kind, Kind::Ended);
        EXPECT_EQ(update.reason, QStringLiteral("gone"));
        EXPECT_TRUE(update.picture.isEmpty());
    }
}

// A producer thread delivers numbered pictures as fast as it can while the
// consumer takes: what is taken only ever grows, and the last picture is
// taken before the end.
TEST(FrameMailbox, ProducerThreadAndTakerMeetOnlyInTheNewestPicture)
{
    constexpr int kPictures = 20000;
    FrameMailbox mailbox;
    std::thread producer([&] {
        for (int i = 0; i < kPictures; ++i)
            mailbox.deliver(QByteArray::number(i));
        mailbox.end(QStringLiteral("done"));
    });
    std::vector<int> taken;
    for (;;) {
        const FrameUpdate update = mailbox.take();
        if (update.kind == Kind::Ended)
            break;
        if (update.kind == Kind::NewPicture)
            taken.push_back(update.picture.toInt());
        else
            std::this_thread::yield();
    }
    producer.join();
    ASSERT_FALSE(taken.empty());
    EXPECT_EQ(taken.back(), kPictures - 1);
    for (size_t i = 1; i < taken.size(); ++i)
        ASSERT_LT(taken[i - 1], taken[i]) << i;
}

// A source that ends before any picture came (the desktop refused) no
// longer waits either.
TEST(FrameMailbox, AnEndBeforeAnyPictureEndsTheWait)
{
    auto mailbox = std::make_shared<FrameMailbox>();
    const PushedFrames frames(mailbox);
    EXPECT_TRUE(frames.starting());
    mailbox->end(QStringLiteral("refused"));
    EXPECT_FALSE(frames.starting());
}

} // namespace

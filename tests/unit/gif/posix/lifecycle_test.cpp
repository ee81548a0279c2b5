// reset/close/begin, repeated and failing writes, bounded memory.
#include "gif_test_frames.h"
#include "gif/overlay_plan.h"
#include "support/file_size_limit.h"
#include "support/waits.h"
#include "support/worker_latch.h"

#include <QDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace giftest;

namespace {

class LifecycleTest : public EncoderTest {
protected:
    static std::vector<Frame> someFrames(int count, int w = 64, int h = 40)
    {
        std::vector<Frame> frames;
        QImage image = fewColours(w, h, 40, 2);
        for (int i = 0; i < count; ++i) {
            image = withRect(image, {(5 * i) % (w - 4), (3 * i) % (h - 4), 4, 4}, qRgb(10 * i % 256, 200, 30));
            frames.push_back({image, 10});
        }
        return frames;
    }
};

TEST_F(LifecycleTest, RepeatedWritesGiveTheSameBytes)
{
    auto encoder = makeGifEncoder();
    encoder->begin(info(64, 40));
    addFrames(*encoder, someFrames(8));
    ASSERT_TRUE(encoder->writeFile(path("a.gif")));
    ASSERT_TRUE(encoder->writeFile(path("b.gif")));
    ASSERT_TRUE(encoder->writeFile(path("a.gif"))); // over an existing file
    const QByteArray a = readAll(path("a.gif"));
    EXPECT_FALSE(a.isEmpty());
    EXPECT_EQ(a, readAll(path("b.gif")));
    EXPECT_EQ(encoder->framesAdded(), 8);
    EXPECT_EQ(encoder->framesEncoded(), 8);
}

TEST_F(LifecycleTest, ResetCloseBeginDiscardsThePreviousRecording)
{
    auto encoder = makeGifEncoder();
    encoder->begin(info(64, 40));
    addFrames(*encoder, someFrames(5));
    encoder->reset();
    encoder->close();
    EXPECT_EQ(encoder->framesAdded(), 0);
    ASSERT_TRUE(encoder->writeFile(path("closed.gif")));
    auto closed = testgif::decodeGifFile(path("closed.gif"));
    ASSERT_TRUE(closed.has_value());
    EXPECT_TRUE(closed->frames.empty());

    const QImage other = filled(30, 20, qRgb(9, 8, 7));
    encoder->begin(info(30, 20, 0));
    addFrames(*encoder, {{other, 40}});
    ASSERT_TRUE(encoder->writeFile(path()));
    auto gif = testgif::decodeGifFile(path());
    ASSERT_TRUE(gif.has_value());
    EXPECT_EQ(gif->width, 30);
    ASSERT_EQ(gif->frames.size(), 1u);
    EXPECT_EQ(gif->frames[0].delayCs, 40);
    EXPECT_EQ(testgif::differingPixels(gif->frames[0].screen, other), 0);
    EXPECT_FALSE(gif->hasLoopExtension);

    // begin alone starts afresh too.
    encoder->begin(info(30, 20));
    EXPECT_EQ(encoder->framesAdded(), 0);
}

TEST_F(LifecycleTest, FailedWriteReturnsFalseAndLeavesTheOldFile)
{
    auto encoder = makeGifEncoder();
    encoder->begin(info(64, 40));
    addFrames(*encoder, someFrames(3));
    const QString missing = dir.filePath(QStringLiteral("missing/folder/out.gif"));
    EXPECT_FALSE(encoder->writeFile(missing));
    ASSERT_TRUE(encoder->writeError().has_value());
    EXPECT_EQ(encoder->writeError()->kind(), gif::Error::Kind::WriteFailed);
    EXPECT_EQ(encoder->writeError()->message(),
              QStringLiteral("could not write %1: No such file or directory").arg(missing));

    // A file-size limit cuts the write short, as a full disk does.
    const QString target = path(QStringLiteral("old.gif"));
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous contents");
    }
    {
        testsupport::FileSizeLimit limit(200);
        ASSERT_TRUE(limit.active());
        EXPECT_FALSE(encoder->writeFile(target));
        ASSERT_TRUE(encoder->writeError().has_value());
        EXPECT_EQ(encoder->writeError()->kind(), gif::Error::Kind::DiskFull);
    }
    EXPECT_EQ(readAll(target), "previous contents");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.gif")});

    // The animation is still there.
    EXPECT_TRUE(encoder->writeFile(path()));
    EXPECT_FALSE(encoder->writeError().has_value());
    auto gif = testgif::decodeGifFile(path());
    ASSERT_TRUE(gif.has_value());
    EXPECT_EQ(gif->frames.size(), 3u);
}

TEST_F(LifecycleTest, SpillRefusedByTheDiskKeepsTheFramesInMemory)
{
    // Blocks of a few KiB each, every one smaller than a write buffer.
    std::vector<Frame> frames;
    for (unsigned i = 0; i < 30; ++i)
        frames.push_back({fewColours(64, 40, 40, i), 10});
    const QString spill = path(QStringLiteral("spill"));
    ASSERT_TRUE(QDir().mkpath(spill));
    GifEncoderOptions options;
    options.threads = 4;
    options.encodedMemoryBytes = 0; // every block goes to the temporary file...
    options.spillFolder = spill;
    auto encoder = makeGifEncoder(options);
    encoder->begin(info(64, 40));
    {
        testsupport::FileSizeLimit limit(8192); // ...which takes only the first few
        ASSERT_TRUE(limit.active());
        addFrames(*encoder, frames);
        // Leaves the limit only once every frame went through the store.
        encoder->endFrames();
        while (encoder->framesEncoded() < encoder->framesAdded())
            std::this_thread::yield();
    }
    ASSERT_TRUE(encoder->writeFile(path()));
    ASSERT_TRUE(encoder->writeFile(path(QStringLiteral("again.gif"))));
    EXPECT_EQ(readAll(path()), readAll(path(QStringLiteral("again.gif"))));
    const auto gif = testgif::decodeGifFile(path());
    ASSERT_TRUE(gif.has_value());
    ASSERT_EQ(gif->frames.size(), frames.size());
    for (size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(testgif::differingPixels(gif->frames[i].screen, frames[i].image), 0) << "frame " << i;
}

// A worker that throws fails the recording from that frame on: later frames
// are refused, the frames before stay writable, and begin() starts afresh.
TEST_F(LifecycleTest, AWorkerThatThrowsKeepsTheFramesBeforeIt)
{
    struct Case {
        int failing;      // first frame whose analysis throws (all later ones throw too)
        int shortBefore;  // a frame of 1 hundredth just before it, or -1
        bool outOfMemory; // throws bad_alloc, else a plain exception
    };
    for (const Case c : {Case{0, -1, true}, Case{5, -1, false}, Case{5, 4, true}}) {
        SCOPED_TRACE(testing::Message() << "failing at " << c.failing);
        std::vector<Frame> frames = someFrames(12);
        if (c.shortBefore >= 0)
            frames[size_t(c.shortBefore)].delayCs = 1;
        GifEncoderOptions options;
        options.threads = 4;
        options.beforeAnalysis = [&](int frame) {
            if (frame >= c.failing && c.outOfMemory)
                throw std::bad_alloc();
            if (frame >= c.failing)
                throw std::runtime_error("no palette");
        };
        auto encoder = makeGifEncoder(options);
        encoder->begin(info(64, 40));
        FrameInfo frameInfo;
        for (const Frame& frame : frames) {
            frameInfo.delay = std::uint16_t(frame.delayCs);
            encoder->addFrame(frameInfo, frameOf(frame.image)); // later ones refused once it failed
        }
        ASSERT_TRUE(encoder->writeFile(path()));
        const std::optional<gif::Error> failure = encoder->failure();
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->kind(), c.outOfMemory ? gif::Error::Kind::OutOfMemory : gif::Error::Kind::WorkFailed);
        EXPECT_EQ(failure->message(),
                  QStringLiteral("frame %1: %2").arg(c.failing).arg(c.outOfMemory ? "out of memory" : "no palette"));
        EXPECT_FALSE(encoder->addFrame(frameInfo, frameOf(frames[0].image)));
        EXPECT_EQ(encoder->framesAdded(), c.failing);
        EXPECT_EQ(encoder->framesEncoded(), c.failing);

        const auto gif = testgif::decodeGifFile(path());
        ASSERT_TRUE(gif.has_value());
        // The short frame gives way to the failed one unless it was encoded first.
        const size_t kept = size_t(c.shortBefore >= 0 ? c.shortBefore : c.failing);
        ASSERT_GE(gif->frames.size(), kept);
        ASSERT_LE(gif->frames.size(), size_t(c.failing));
        for (size_t i = 0; i < gif->frames.size(); ++i)
            EXPECT_EQ(testgif::differingPixels(gif->frames[i].screen, frames[i].image), 0) << "frame " << i;

        encoder->begin(info(64, 40));
        EXPECT_FALSE(encoder->failure().has_value());
    }
}

TEST_F(LifecycleTest, TinyLimitsGiveTheSameFile)
{
    // One worker with ample memory, against many workers whose raw queue
    // holds one frame and whose encoded frames all go to the temporary file.
    const auto frames = someFrames(30, 200, 120);
    GifEncoderOptions plain;
    plain.threads = 1;
    roundTrip(info(200, 120), frames, plain);
    const QByteArray expected = readAll(path());

    GifEncoderOptions tight;
    tight.threads = 8;
    tight.rawQueueBytes = 1;
    tight.encodedMemoryBytes = 0;
    const auto gif = roundTrip(info(200, 120), frames, tight);
    EXPECT_EQ(readAll(path()), expected);
    ASSERT_EQ(gif.frames.size(), frames.size());
    EXPECT_EQ(testgif::differingPixels(gif.frames.back().screen, frames.back().image), 0);
}

// Every choice that could follow the order in which workers finish: the
// global palette that large lossy changes wait for, small changes with their
// own palettes, still pixels written as either value, short frames merged.
TEST_F(LifecycleTest, AnyThreadCountGivesTheSameBytes)
{
    const int w = 160, h = 100;
    std::vector<Frame> frames;
    QImage image = photoLike(w, h, 1);
    frames.push_back({image, 10});
    for (int i = 1; i < 24; ++i) {
        if (i % 6 == 0) // a large lossy change
            image = withRect(photoLike(w, h, unsigned(i)), {0, 0, w, 10}, qRgb(20, 20, 20));
        else
            image = withRect(image, {(7 * i) % (w - 8), (5 * i) % (h - 8), 8, 8}, qRgb(12 * i % 256, 90, 200));
        frames.push_back({image, i % 5 == 0 ? 1 : 10});
    }
    QByteArray expected;
    struct Case {
        int threads;
        bool slowFirst; // the first frame's analysis waits until a later large change's has begun
    };
    for (const Case c :
         {Case{1, false}, Case{2, false}, Case{3, false}, Case{8, false}, Case{16, false}, Case{8, true}}) {
        SCOPED_TRACE(testing::Message() << c.threads << " threads" << (c.slowFirst ? ", slow first frame" : ""));
        GifEncoderOptions options;
        options.threads = c.threads;
        // Meanwhile idle workers may work ahead for the frames that wait
        // for the first frame's palette.
        std::mutex seen;
        std::condition_variable begun;
        int latest = 0;
        if (c.slowFirst)
            options.beforeAnalysis = [&](int frame) {
                std::unique_lock lock(seen);
                latest = std::max(latest, frame);
                begun.notify_all();
                if (frame == 0)
                    begun.wait_for(lock, std::chrono::milliseconds(testwait::kDeadlineMs),
                                   [&] { return latest >= 12; });
            };
        roundTrip(info(w, h), frames, options);
        const QByteArray bytes = readAll(path());
        ASSERT_FALSE(bytes.isEmpty());
        if (expected.isEmpty())
            expected = bytes;
        EXPECT_EQ(bytes, expected);
    }
}

// The queue of frames not yet encoded says when it is full (by its bytes or
// by its count of frames), so a caller that must not wait can hold its
// frame back instead.
TEST_F(LifecycleTest, RoomForAFrameFollowsTheFramesNotYetEncoded)
{
    // The encoder holds the last frames back to look ahead of the ones
    // before them; those do not count against the queue.
    constexpr int held = gif::OverlayPlanner::kLookahead;
    const auto frames = someFrames(held + 3);
    struct Case {
        std::int64_t bytes;
        int frames;
    };
    for (const Case c : {Case{2 * 64 * 40 * 4, 100}, Case{1 << 30, 2}}) {
        SCOPED_TRACE(c.frames);
        std::mutex gate;
        std::unique_lock closed(gate);
        GifEncoderOptions options;
        options.threads = 2;
        options.rawQueueBytes = c.bytes;
        options.rawQueueFrames = c.frames;
        options.beforeAnalysis = [&](int) { std::lock_guard pass(gate); };
        auto encoder = makeGifEncoder(options);
        EXPECT_TRUE(encoder->hasRoomForFrame()); // not begun: refused at once, never waits
        encoder->begin(info(64, 40));
        EXPECT_TRUE(encoder->hasRoomForFrame());
        FrameInfo frameInfo{10};
        for (int i = 0; i < held + 1; ++i) {
            ASSERT_TRUE(encoder->addFrame(frameInfo, frameOf(frames[size_t(i)].image)));
            EXPECT_TRUE(encoder->hasRoomForFrame()) << i;
        }
        ASSERT_TRUE(encoder->addFrame(frameInfo, frameOf(frames[size_t(held + 1)].image)));
        EXPECT_FALSE(encoder->hasRoomForFrame()); // two frames wait for the workers
        closed.unlock();
        ASSERT_TRUE(encoder->writeFile(path())); // waits for all
        EXPECT_TRUE(encoder->hasRoomForFrame());
        ASSERT_TRUE(encoder->addFrame(frameInfo, frameOf(frames[size_t(held + 2)].image)));
        ASSERT_TRUE(encoder->writeFile(path()));
        EXPECT_EQ(testgif::decodeGifFile(path())->frames.size(), size_t(held + 3));
    }
}

// Lossy frames wait for the first frame's palette without a worker: while
// the first frame is analysed they do not count against the number of
// frames queued, so the caller need not hold its frames back, but their
// bytes count as ever. Once the palette is known the room the caller was
// given stays: those frames go on not counting until they are encoded.
TEST_F(LifecycleTest, FramesWaitingForTheFirstPaletteCountOnlyByTheirBytes)
{
    constexpr int kFrames = 12;
    const qint64 frameBytes = 64 * 40 * 4;
    struct Case {
        const char* name;
        qint64 bytes;
        int frames;
        bool roomForAll;
    };
    for (const Case c : {Case{"count", qint64(1) << 30, 2, true}, Case{"bytes", 3 * frameBytes, 100, false}}) {
        SCOPED_TRACE(c.name);
        // The first frame's analysis waits for `first`; the later frames'
        // second analysis (once the palette is known) for `later`.
        std::mutex first, later;
        std::unique_lock firstClosed(first), laterClosed(later);
        std::mutex calls;
        std::vector<int> analyses(kFrames, 0);
        GifEncoderOptions options;
        options.threads = 2;
        options.rawQueueBytes = c.bytes;
        options.rawQueueFrames = c.frames;
        options.beforeAnalysis = [&](int index) {
            int call = 0;
            {
                std::lock_guard count(calls);
                call = ++analyses[size_t(index)];
            }
            if (index == 0)
                std::lock_guard pass(first);
            else if (call == 2)
                std::lock_guard pass(later);
        };
        auto encoder = makeGifEncoder(options);
        encoder->begin(info(64, 40));
        bool roomEachTime = true;
        for (int i = 0; i < kFrames && roomEachTime; ++i) {
            ASSERT_TRUE(encoder->addFrame(FrameInfo{10}, frameOf(photoLike(64, 40, unsigned(i + 1)))));
            // The worker left free plans and parks the frame soon after.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(testwait::kDeadlineMs);
            while (!encoder->hasRoomForFrame() && std::chrono::steady_clock::now() < deadline
                   && (c.roomForAll || i < 3))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            roomEachTime = encoder->hasRoomForFrame();
        }
        EXPECT_EQ(roomEachTime, c.roomForAll);
        firstClosed.unlock();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(testwait::kDeadlineMs);
        while (encoder->framesEncoded() < 1 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(encoder->framesEncoded(), 1);
        if (c.roomForAll) {
            EXPECT_TRUE(encoder->hasRoomForFrame()) << "the palette is known, the others not yet encoded";
        }
        laterClosed.unlock();
        ASSERT_TRUE(encoder->writeFile(path()));
    }
}

// The workers run below the thread that adds the frames, so a frame tick
// that comes due gets the core before them.
TEST_F(LifecycleTest, WorkersRunAsBatchThreadsBelowTheCallersPriority)
{
    std::atomic<int> policy{-1}, nice{-100};
    GifEncoderOptions options;
    options.threads = 1;
    options.beforeAnalysis = [&](int) {
        policy = sched_getscheduler(0);
        nice = getpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)));
    };
    auto encoder = makeGifEncoder(options);
    encoder->begin(info(64, 40));
    addFrames(*encoder, someFrames(1));
    ASSERT_TRUE(encoder->writeFile(path()));
    EXPECT_EQ(policy, SCHED_BATCH);
    EXPECT_GE(nice, std::max(10, getpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)))));
}

// Neither a frame taken beyond a full queue nor close() waits for the
// workers: each returns while the one worker is held on a latch in its
// task. The frame beyond the queue is written with the others, and a
// recording begun after close() is whole.
TEST_F(LifecycleTest, AFrameBeyondAFullQueueAndCloseNeverWaitForTheWorkers)
{
    const auto frames = someFrames(gif::OverlayPlanner::kLookahead + 4);
    const auto latchedEncoder = [](const std::shared_ptr<WorkerLatch>& latch) {
        GifEncoderOptions options;
        options.threads = 1;
        options.rawQueueFrames = 1;
        options.beforeAnalysis = [latch](int) { latch->pass(); };
        return makeGifEncoder(options);
    };
    {
        const auto latch = std::make_shared<WorkerLatch>();
        auto encoder = latchedEncoder(latch);
        encoder->begin(info(64, 40));
        size_t added = 0;
        while (encoder->hasRoomForFrame() && added + 1 < frames.size())
            ASSERT_TRUE(encoder->addFrame(FrameInfo{10}, frameOf(frames[added++].image)));
        ASSERT_FALSE(encoder->hasRoomForFrame());
        ASSERT_TRUE(encoder->addFrameWithoutWaiting(FrameInfo{10}, frameOf(frames[added++].image)));
        EXPECT_FALSE(latch->forced()) << "the frame beyond the queue waited for the worker";
        EXPECT_EQ(encoder->framesEncoded(), 0);
        latch->open();
        ASSERT_TRUE(encoder->writeFile(path()));
        EXPECT_EQ(testgif::decodeGifFile(path())->frames.size(), added);
    }
    {
        const auto latch = std::make_shared<WorkerLatch>();
        auto encoder = latchedEncoder(latch);
        encoder->begin(info(64, 40));
        addFrames(*encoder, someFrames(3));
        encoder->endFrames();
        ASSERT_TRUE(latch->reached());
        encoder->reset();
        encoder->close();
        EXPECT_FALSE(latch->forced()) << "close() waited for the worker";
        latch->open();
        encoder->begin(info(64, 40));
        addFrames(*encoder, frames);
        ASSERT_TRUE(encoder->writeFile(path()));
        const auto gif = testgif::decodeGifFile(path());
        ASSERT_EQ(gif->frames.size(), frames.size());
        EXPECT_EQ(testgif::differingPixels(gif->frames.back().screen, frames.back().image), 0);
    }
}

TEST_F(LifecycleTest, DestroyingWithFramesInFlightStopsCleanly)
{
    for (int round = 0; round < 3; ++round) {
        auto encoder = makeGifEncoder();
        encoder->begin(info(320, 240));
        FrameInfo frameInfo{10};
        for (int i = 0; i < 6; ++i)
            encoder->addFrame(frameInfo, frameOf(photoLike(320, 240, unsigned(i))));
        if (round == 1)
            encoder->reset(); // and then destroyed while results still come in
    }
}

} // namespace

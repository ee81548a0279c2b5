// A recording whose screen changes at every tick, faster than the real
// encoder follows: the encoder's worker passes a gate that the test opens
// for one frame every kTicksPerFrame ticks of the fake clock, so the screen
// changes kTicksPerFrame times as often as the encoder finishes a frame.
// The frames then come evenly at the encoder's pace (no picture held much
// longer than its spacing) as quick frames, the frames waiting for the
// encoder stay bounded, the delays add up to the recording's length, the
// count says the frames kept and the file ends with the screen's last
// picture.
#include "recording_fixture.h"

#include "output/preview_save.h"
#include "support/gif_decode.h"

#include <QSet>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr int kAreaWidth = 48;
constexpr int kAreaHeight = 32;
constexpr int kIntervalMs = 50;
constexpr int kTicksPerFrame = 4;
constexpr int kTicks = 160;
constexpr int kWorkers = 1;
// The mean error a channel of the last picture may have (the step before
// is about 40 off).
constexpr int kMeanChannelError = 20;

// Lets the worker through one frame at a time. After a deadline no passing
// run comes near it opens for good, so that a wait gone wrong fails the
// test instead of hanging it.
class FrameGate {
public:
    void pass()
    {
        std::unique_lock lock(mutex_);
        ++waiting_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return openings_ > 0 || open_ || free_; });
        if (openings_ > 0 && !open_ && !free_)
            --openings_;
        --waiting_;
        ++passed_;
        changed_.notify_all();
    }
    // Lets one frame through once one waits, unless `nothingComes` says
    // none will; true when one passed.
    template <typename Pred> bool letOneThrough(Pred nothingComes)
    {
        std::unique_lock lock(mutex_);
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (waiting_ == 0 && !open_) {
            lock.unlock();
            if (nothingComes())
                return false;
            lock.lock();
            changed_.wait_for(lock, 1ms);
            if (std::chrono::steady_clock::now() > deadline)
                open_ = true;
        }
        const int before = passed_;
        ++openings_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return passed_ > before || open_; });
        return true;
    }
    // While free, every frame passes.
    void setFree(bool free)
    {
        std::lock_guard lock(mutex_);
        free_ = free;
        changed_.notify_all();
    }
    // Workers waiting at the gate.
    int waiting()
    {
        std::lock_guard lock(mutex_);
        return waiting_;
    }
    void open()
    {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int waiting_ = 0;
    int openings_ = 0;
    int passed_ = 0;
    bool open_ = false;
    bool free_ = false;
};

// A picture of many colours (more than a colour table holds) that is new at
// every step.
QRgb pixelAt(int x, int y, int step)
{
    return qRgb((x * 5 + step * 9) % 256, (y * 7 + step * 3) % 256, (x * y + step * 17) % 256);
}

bool waitFor(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!done() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    return done();
}

class Overload : public RecordingFixture {
protected:
    std::shared_ptr<FrameGate> gate = std::make_shared<FrameGate>();
    int step = 0;

    void SetUp() override
    {
        spy = nullptr;
        GifEncoderOptions options;
        options.threads = kWorkers;
        options.beforeAnalysis = [gate = gate](int) { gate->pass(); };
        s().gif = makeGifEncoder(options);
        fake.screen.image = QImage(200, 100, QImage::Format_RGB32);
        fake.screen.image.fill(qRgb(90, 90, 90));
        fake.screen.pointerX = 150; // off the area
        fake.screen.pointerY = 80;
        s().captureRect = {0, 0, kAreaWidth, kAreaHeight};
        setIntervalMs(QString::number(kIntervalMs));
    }
    void TearDown() override { gate->open(); }

    GifEncoder& gif() { return *s().gif; }
    void changeScreen()
    {
        ++step;
        for (int y = 0; y < kAreaHeight; ++y)
            for (int x = 0; x < kAreaWidth; ++x)
                fake.screen.image.setPixel(x, y, pixelAt(x, y, step));
    }
    // The workers analyse up to `count` more frames, as many as they have to
    // do, and the encoder goes on with them until it finished them or needs
    // the gate again (a frame that waited for the first frame's palette
    // comes to it a second time).
    void encoderFinishes(int count)
    {
        const int before = gif().framesEncoded();
        int passed = 0;
        while (passed < count && gate->letOneThrough([&] { return !gif().isBehind(); }))
            ++passed;
        EXPECT_TRUE(waitFor(
            [&] { return gif().framesEncoded() >= before + passed || gate->waiting() > 0 || !gif().isBehind(); }));
    }
};

TEST_F(Overload, FramesComeEvenlyAtTheEncodersPaceWithBoundedWorkAndTheStopsPicture)
{
    // The first frames go through freely until the encoder finished them:
    // until the first frame's palette is known, the frames after it wait
    // for it whatever the pace.
    gate->setFree(true);
    start();
    for (int t = 0; t < 6; ++t) {
        changeScreen();
        tick();
    }
    ASSERT_TRUE(waitFor([&] { return !gif().isBehind(); }));
    gate->setFree(false);
    const qint64 gatedMs = s().clock.recordedMs(fake.clock.monotonic);

    int mostWaiting = 0;
    for (int t = 1; t <= kTicks; ++t) {
        changeScreen();
        tick();
        mostWaiting = std::max(mostWaiting, gif().framesAdded() - gif().framesEncoded());
        if (t % (kWorkers * kTicksPerFrame) == 0)
            encoderFinishes(kWorkers);
    }
    // The last change, at a tick that may find no room for it: the stop
    // takes it then.
    changeScreen();
    tick();
    const int stopStep = step;
    stop();
    gate->open();
    ASSERT_TRUE(waitFor([&] { return gif().framesEncoded() >= gif().framesAdded(); }));

    const QString path = fake.files.programDirectory() + QStringLiteral("/overload.gif");
    fake.dialogs.saveAnswers = {path};
    saveRecording(*app);
    ASSERT_EQ(status(), QStringLiteral("保存成功!"));
    QString error;
    const auto file = testgif::decodeGifFile(path, &error);
    ASSERT_TRUE(file) << error.toStdString();

    // Frames waiting for the workers: their queue (two per worker and two
    // more), the frames held to look ahead, and the one beyond the queue.
    EXPECT_LE(mostWaiting, 2 * kWorkers + 2 + 4 + 1);
    // About one frame per encoder frame, not one per change.
    const int frames = int(file->frames.size());
    EXPECT_GE(frames, kTicks / kTicksPerFrame / 2);
    EXPECT_LE(frames, kTicks / 2);
    EXPECT_EQ(main->状态条1->partText(1), QString::number(frames));
    // Delays add up to the recording's length.
    const int total = std::accumulate(file->frames.begin(), file->frames.end(), 0,
                                      [](int sum, const testgif::DecodedFrame& f) { return sum + f.delayCs; });
    EXPECT_EQ(total * 10, s().clock.recordedMs(fake.clock.monotonic));
    // Once the pace is measured (over the encoder's last 8 frames, which it
    // works on 4 frames after they came, as it looks ahead), no picture
    // stays much longer than the encoder's spacing.
    const int spacingCs = kTicksPerFrame * kIntervalMs / 10;
    const qint64 pacedFromCs = gatedMs / 10 + (8 + 4) * spacingCs;
    qint64 shownAtCs = 0;
    for (int i = 0; i < frames; ++i) {
        const int delayCs = file->frames[size_t(i)].delayCs;
        if (shownAtCs >= pacedFromCs) {
            EXPECT_LE(delayCs, 2 * spacingCs) << "frame " << i << " of " << frames << " at " << shownAtCs;
        }
        shownAtCs += delayCs;
    }
    // The file ends with the screen's last picture, in the colours of the
    // first frame's palette, as a quick frame takes them.
    QSet<QRgb> firstColours;
    for (int y = 0; y < kAreaHeight; ++y)
        for (int x = 0; x < kAreaWidth; ++x)
            firstColours.insert(file->frames.front().screen.pixel(x, y));
    const QImage& last = file->frames.back().screen;
    long channelErrors = 0;
    for (int y = 0; y < kAreaHeight; ++y)
        for (int x = 0; x < kAreaWidth; ++x) {
            const QRgb want = pixelAt(x, y, stopStep);
            const QRgb got = last.pixel(x, y);
            channelErrors += std::abs(qRed(got) - qRed(want)) + std::abs(qGreen(got) - qGreen(want))
                             + std::abs(qBlue(got) - qBlue(want));
            ASSERT_TRUE(firstColours.contains(got)) << x << "," << y;
        }
    EXPECT_LE(channelErrors / (3 * kAreaWidth * kAreaHeight), kMeanChannelError);
}

} // namespace

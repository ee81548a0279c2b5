// How long each picture plays: recordings driven on the fake clock through the
// real encoder, and the written file decoded.
#include "recording_fixture.h"

#include "output/preview_save.h"
#include "support/gif_decode.h"

#include <algorithm>
#include <chrono>
#include <numeric>
#include <thread>

namespace {

constexpr int kAreaWidth = 40;
constexpr int kAreaHeight = 30;

// The colour the area's top row takes at the k-th change.
QRgb changeColour(int k)
{
    return qRgb((k * 37) % 256, 255 - k % 256, (k * 11) % 200);
}

struct DelayCase {
    const char* name;
    int intervalMs;
    int lateMs;              // each tick comes this much after its interval: a busy machine
    std::vector<int> stills; // per change, the still ticks after it
    int stopAfterMs;         // from the last tick to the stop
    std::vector<int> delays; // the delays written, when the case fixes them
};

std::vector<int> repeated(int count, int value)
{
    return std::vector<int>(size_t(count), value);
}

// 20 changes 250 ms apart: the first frame also stands for the time before
// the first tick, the last runs 100 ms to the stop.
std::vector<int> lateDelays()
{
    std::vector<int> delays = repeated(20, 25);
    delays.front() = 50;
    delays.back() = 10;
    return delays;
}

class FrameDelays : public RecordingFixture {
protected:
    void SetUp() override
    {
        // The real encoder in place of the spy.
        spy = nullptr;
        GifEncoderOptions options;
        options.threads = 2;
        // The fake clock runs ticks faster than any encoder: with a short
        // queue a tick would find no room and hold its frame back.
        options.rawQueueFrames = 1 << 20;
        s().gif = makeGifEncoder(options);
        fake.screen.image = QImage(200, 100, QImage::Format_RGB32);
        fake.screen.image.fill(qRgb(90, 90, 90));
        fake.screen.pointerX = 150; // off the area: the pictures differ only by their colour
        fake.screen.pointerY = 80;
        s().captureRect = {0, 0, kAreaWidth, kAreaHeight};
    }

    void change(int k)
    {
        for (int x = 0; x < kAreaWidth; ++x)
            fake.screen.image.setPixel(x, 0, changeColour(k));
    }
    // A tick once the encoder caught up: the fake clock runs ticks faster
    // than any encoder, and one that falls behind has the recorder pace its
    // frames (the overload tests' subject), not keep every change.
    void tickAt(qint64 ms)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (s().gif->isBehind() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        fake.clock.monotonic = ms;
        tickNow();
    }

    testgif::DecodedGif saved(const QString& name)
    {
        const QString path = fake.files.programDirectory() + QLatin1Char('/') + name;
        fake.dialogs.saveAnswers = {path};
        saveRecording(*app);
        EXPECT_EQ(status(), QStringLiteral("保存成功!"));
        QString error;
        const auto gif = testgif::decodeGifFile(path, &error);
        EXPECT_TRUE(gif) << error.toStdString();
        return gif.value_or(testgif::DecodedGif{});
    }
};

TEST_F(FrameDelays, EachPictureKeepsItsTimeOnTheScreenAndTheFileLastsAsTheRecording)
{
    const DelayCase cases[] = {
        // A picture held 3.8 s plays 3.8 s; the last one runs to the stop.
        {"held text", 100, 0, {0, 37, 0}, 50, {20, 380, 5}},
        {"500 ms with still periods", 500, 0, {4, 2}, 200, {300, 120}},
        {"55 ms keeps the remainders", 55, 0, repeated(8, 0), 55, {11, 5, 6, 5, 6, 5, 6, 5}},
        {"5 ms changing every tick", 5, 0, repeated(200, 0), 5, {}},
        {"10 ms changing every tick", 10, 0, repeated(100, 0), 10, {}},
        {"15 ms changing every tick", 15, 0, repeated(100, 0), 15, {}},
        {"15 ms with still periods", 15, 0, {0, 3, 0, 0, 9, 1, 0, 0, 0, 20, 0}, 7, {}},
        {"late ticks count their real time", 100, 150, repeated(20, 0), 100, lateDelays()},
    };
    for (const DelayCase& c : cases) {
        SCOPED_TRACE(c.name);
        s().hasUnsavedRecording = 0;
        fake.clock.monotonic = 0;
        setIntervalMs(QString::number(c.intervalMs));
        start();
        ASSERT_TRUE(recording());

        const int step = c.intervalMs + c.lateMs;
        qint64 now = 0;
        int k = 0;
        for (const int still : c.stills) {
            change(k++);
            tickAt(now += step);
            for (int i = 0; i < still; ++i)
                tickAt(now += step);
        }
        fake.clock.monotonic = now + c.stopAfterMs;
        stop();
        const qint64 lengthMs = fake.clock.monotonic;

        const testgif::DecodedGif gif = saved(QStringLiteral("delays.gif"));
        std::vector<int> delays;
        for (const auto& frame : gif.frames)
            delays.push_back(frame.delayCs);
        const int sumCs = std::accumulate(delays.begin(), delays.end(), 0);

        // The file lasts as long as the recording, within one interval. Below
        // 20 ms the last frames keep their two hundredths and may run up to
        // four hundredths past the stop.
        EXPECT_GT(sumCs * 10, lengthMs - 10) << sumCs;
        EXPECT_LE(sumCs * 10, lengthMs + (c.intervalMs < 20 ? 40 : c.intervalMs)) << sumCs;
        for (const int delay : delays)
            EXPECT_GE(delay, 2);
        // The status bar counted the frames kept: every change shows.
        EXPECT_EQ(w().状态条1->partText(1), QString::number(gif.frames.size()));
        if (!c.delays.empty()) {
            EXPECT_EQ(delays, c.delays);
            // Every change is a frame of its own, showing its own picture.
            ASSERT_EQ(gif.frames.size(), c.stills.size());
            for (size_t i = 0; i < gif.frames.size(); ++i)
                EXPECT_EQ(gif.frames[i].screen.pixel(0, 0), changeColour(int(i)) | 0xFF000000u) << i;
        } else if (std::all_of(c.stills.begin(), c.stills.end(), [](int still) { return still == 0; })) {
            // A changing screen gives one frame per two hundredths.
            EXPECT_GE(int(gif.frames.size()), sumCs / 2 - 1) << sumCs;
        }
        stop();
    }
}

TEST_F(FrameDelays, SaveWhileRecordingEndsWithTheFrameOnTheScreenAndItsTimeSoFar)
{
    start();
    change(0);
    tickAt(500);
    change(1);
    tickAt(1000);
    tickAt(1500); // still

    fake.clock.monotonic = 1730;
    const testgif::DecodedGif during = saved(QStringLiteral("during.gif"));
    ASSERT_EQ(during.frames.size(), 2u);
    EXPECT_EQ(during.frames[0].delayCs, 100);
    EXPECT_EQ(during.frames[1].delayCs, 73);
    EXPECT_EQ(during.frames[1].screen.pixel(0, 0), changeColour(1) | 0xFF000000u);
    EXPECT_TRUE(recording());

    // The rest of its time follows: the picture is written once, with all of it.
    tickAt(2000);
    change(2);
    tickAt(2500);
    fake.clock.monotonic = 2600;
    stop();
    const testgif::DecodedGif after = saved(QStringLiteral("after.gif"));
    ASSERT_EQ(after.frames.size(), 3u);
    EXPECT_EQ(after.frames[0].delayCs, 100);
    EXPECT_EQ(after.frames[1].delayCs, 150);
    EXPECT_EQ(after.frames[2].delayCs, 10);
}

} // namespace

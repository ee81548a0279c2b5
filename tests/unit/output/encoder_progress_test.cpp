// A save or preview that has to wait for the encoder shows progress and keeps
// the event loop running; the file is written only once the encoder caught up.
#include "support/app_fixture.h"
#include "support/modal_driver.h"

#include "output/preview_save.h"

#include <QProgressDialog>
#include <QTimer>

namespace {

// Frames are "encoded" one by one by a timer, as the background workers do.
class SlowEncoder : public SpyEncoder {
public:
    int encoded = 0;
    int encodedAtWrite = -1;
    int framesEncoded() const override { return std::min(encoded, framesAdded()); }
    bool writeFile(const QString& path) override
    {
        encodedAtWrite = framesEncoded();
        return SpyEncoder::writeFile(path);
    }
};

class EncoderProgressTest : public AppFixture {
protected:
    SlowEncoder* slow = nullptr;
    QTimer worker;

    void SetUp() override
    {
        auto encoder = std::make_unique<SlowEncoder>();
        slow = encoder.get();
        s().gif = std::move(encoder);
        spy = nullptr;
        for (int i = 0; i < 4; ++i)
            slow->addFrame(FrameInfo{10}, Picture());
        worker.setInterval(30);
        QObject::connect(&worker, &QTimer::timeout, [this] { ++slow->encoded; });
        worker.start();
    }
};

struct ProgressSeen {
    QStringList titles; // every modal window, in order
    QStringList labels; // the progress dialogs' texts
    int watcherTicks = 0;
};

ProgressSeen runAndWatch(MainWindow& main, const std::function<void()>& command)
{
    ProgressSeen seen;
    QObject::connect(main.时钟_等待, &IntervalTimer::tick, &main, [&] { ++seen.watcherTicks; });
    seen.titles = driveModals(command, [&](QWidget& window) {
        if (auto* progress = qobject_cast<QProgressDialog*>(&window))
            seen.labels << progress->labelText(); // closes by itself
        else
            window.close();
    });
    main.时钟_等待->disconnect(&main);
    return seen;
}

TEST_F(EncoderProgressTest, SaveWaitsWithProgressWhileTheLoopRuns)
{
    fake.dialogs.saveAnswers = {fake.files.programDirectory() + QStringLiteral("/slow.gif")};
    const ProgressSeen seen = runAndWatch(w(), [&] { saveRecording(*app); });
    EXPECT_EQ(seen.labels, QStringList{QStringLiteral("正在保存...")});
    EXPECT_EQ(slow->encodedAtWrite, 4);
    EXPECT_GE(seen.watcherTicks, 1); // 4 frames x 30 ms: the 100 ms watcher ticked
    EXPECT_EQ(status(), QStringLiteral("保存成功!"));
}

TEST_F(EncoderProgressTest, PreviewWaitsWithProgressThenOpens)
{
    const ProgressSeen seen = runAndWatch(w(), [&] { previewRecording(*app); });
    EXPECT_EQ(seen.labels, QStringList{QStringLiteral("正在生成预览...")});
    ASSERT_EQ(seen.titles.size(), 2);
    EXPECT_EQ(seen.titles[1], QStringLiteral("预览动画"));
    EXPECT_EQ(slow->encodedAtWrite, 4);
}

} // namespace

// The connection to the desktop breaking: Qt's plugin says so and ends the
// process right after, so the message handler is where the unsaved recording
// is written; the next start says where it went, once.
#include "app/display_loss.h"
#include "output/recording_rescue.h"
#include "platform/qt/rescue_note.h"
#include "recording/frame_tick.h"
#include "recording/recording_control.h"
#include "support/app_fixture.h"
#include "support/waits.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <atomic>
#include <thread>

namespace {

TEST(DisplayLossMessage, TellsTheLossFromOtherWarnings)
{
    const struct {
        const char* message;
        bool loss;
    } cases[] = {
        {"The Wayland connection broke. Did the Wayland compositor die?", true},
        {"The Wayland connection experienced a fatal error: Broken pipe", true},
        {"The X11 connection broke (error 1). Did the X11 server die?", true},
        {"The X11 connection broke: I/O error (code 1)", true},
        {"qt.qpa.xcb: could not connect to display :99", false},
        {"QXcbConnection: XCB error: 3 (BadWindow), sequence: 812", false},
        {"Wayland does not support QWindow::requestActivate()", false},
        {"The Wayland connection", false},
        {"Warning: The X11 connection broke", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isDisplayConnectionLoss(QString::fromUtf8(c.message)), c.loss) << c.message;
}

// What reached the handler installed before the rescue's.
QStringList passedOn;
void keepMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    passedOn << message;
}

class DisplayLossTest : public AppFixture {
protected:
    DisplayLossTest()
    {
        passedOn.clear();
        outer_ = qInstallMessageHandler(keepMessage);
    }
    ~DisplayLossTest() override { qInstallMessageHandler(outer_); }

    // A recording of 1.5 s with one frame on the screen (not yet in the
    // encoder) and one before it.
    void record()
    {
        s().captureRect = CaptureRect{0, 0, 40, 30};
        startRecording(*app);
        fake.clock.monotonic += 500;
        fake.screen.image.fill(Qt::red);
        onRecordingTick(*app);
        fake.clock.monotonic += 1000;
        fake.screen.image.fill(Qt::green);
        onRecordingTick(*app);
    }

    QString note() { return rescueNotePath(fake.files.settingsDirectory()); }

private:
    QtMessageHandler outer_;
};

TEST_F(DisplayLossTest, TheLossWritesTheRecordingOnceAndPassesEveryMessageOn)
{
    record();
    ASSERT_EQ(s().hasUnsavedRecording, 1);
    const std::size_t framesBefore = spy->frames.size();
    {
        const DisplayLossRescue rescue(*app);
        testing::internal::CaptureStderr();
        const QString wayland = QStringLiteral("The Wayland connection broke. Did the Wayland compositor die?");
        const QString x11 = QStringLiteral("The X11 connection broke (error 1). Did the X11 server die?");
        qWarning("%s", qPrintable(wayland));
        qWarning("%s", qPrintable(x11));
        const QString told = QString::fromLocal8Bit(testing::internal::GetCapturedStderr().c_str());

        // Each passed on once; the offscreen platform's own warnings (about
        // window masks, say) may come before them.
        EXPECT_EQ(passedOn.count(wayland), 1) << passedOn.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(passedOn.count(x11), 1) << passedOn.join(QLatin1Char('\n')).toStdString();
        ASSERT_EQ(spy->writtenPaths.size(), 1u) << "written once";
        const QString path = spy->writtenPaths.front();
        EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(fake.files.picturesFolder()).absolutePath());
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^Tamrow_\\d{8}_\\d{6}\\.gif$"))
                        .match(QFileInfo(path).fileName())
                        .hasMatch())
            << path.toStdString();
        EXPECT_TRUE(QFileInfo::exists(path));
        // The frame on the screen went in with its time so far.
        EXPECT_GT(spy->frames.size(), framesBefore);
        // The line goes out in the system's 8-bit encoding, as the program's
        // other terminal lines; the path as the system writes it.
        const QString shown = QDir::toNativeSeparators(path);
        const QString expected = QStringLiteral("Tamrow: 桌面连接已断开,录制已保存到 %1\n").arg(shown);
        EXPECT_EQ(told, QString::fromLocal8Bit(expected.toLocal8Bit()));
        EXPECT_FALSE(QFileInfo::exists(fake.files.settingsDirectory() + QStringLiteral("/kovripSaving")));
        QFile noteFile(note());
        ASSERT_TRUE(noteFile.open(QIODevice::ReadOnly));
        EXPECT_EQ(noteFile.readAll(), shown.toUtf8() + '\n');
    }
    // Uninstalled with the guard: the next message reaches the handler before.
    qWarning("after");
    EXPECT_EQ(passedOn.last(), QStringLiteral("after"));
}

// Qt's Wayland plugin tells the loss on its reader thread, which ends the
// process as the message returns: that thread is held until the GUI thread
// has written the recording.
TEST_F(DisplayLossTest, ALossToldOnAnotherThreadIsWrittenOnTheGuiThreadFirst)
{
    record();
    const DisplayLossRescue rescue(*app);
    std::atomic<bool> returned{false};
    std::size_t writtenWhenReturned = 0;
    QThread* writer = nullptr;
    spy->duringWrite = [&](const QString&) { writer = QThread::currentThread(); };
    testing::internal::CaptureStderr();
    std::thread reader([&] {
        qWarning("The Wayland connection broke. Did the Wayland compositor die?");
        writtenWhenReturned = spy->writtenPaths.size();
        returned = true;
    });
    const bool ended = testwait::pumpUntil([&] { return returned.load(); });
    reader.join();
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(ended);
    EXPECT_EQ(writtenWhenReturned, 1u);
    EXPECT_EQ(spy->writtenPaths.size(), 1u);
    EXPECT_EQ(writer, QThread::currentThread()) << "written on the GUI thread";
}

TEST_F(DisplayLossTest, NothingUnsavedWritesNothing)
{
    const struct {
        const char* name;
        bool recorded, saved;
    } cases[] = {
        {"never recorded", false, false},
        {"recorded and saved", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        if (c.recorded) {
            record();
            stopRecording(*app);
        }
        if (c.saved)
            s().hasUnsavedRecording = 0;
        const DisplayLossRescue rescue(*app);
        testing::internal::CaptureStderr();
        qWarning("The X11 connection broke (error 1). Did the X11 server die?");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string());
        EXPECT_TRUE(spy->writtenPaths.empty());
        EXPECT_FALSE(QFileInfo::exists(note()));
    }
}

TEST_F(DisplayLossTest, TheNextStartSaysWhereOnce)
{
    const QString kept = fake.files.picturesFolder() + QStringLiteral("/Tamrow_20270103_010203.gif");
    ASSERT_TRUE(writeRescueNote(fake.files.settingsDirectory(), kept));
    restart();
    tellRescuedRecording(*app);
    const QString text = QStringLiteral("上次桌面断开时的录制已保存到 %1").arg(kept);
    ASSERT_EQ(fake.dialogs.messages.size(), 1u);
    EXPECT_EQ(fake.dialogs.messages.front().text, text);
    EXPECT_EQ(status(), text);
    EXPECT_FALSE(QFileInfo::exists(note()));

    restart();
    tellRescuedRecording(*app);
    EXPECT_EQ(fake.dialogs.messages.size(), 1u) << "said once";
}

} // namespace

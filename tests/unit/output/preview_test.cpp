// The preview: temporary file, modal window playing it, the two ways of
// closing it, and a temporary file that could not be written.
#include "animated_gif.h"
#include "support/app_fixture.h"
#include "support/modal_driver.h"

#include "output/preview_save.h"
#include "ui/preview_window.h"

#include <QDir>
#include <QFile>
#include <QMovie>
#include <QPointer>
#include <QTimer>

namespace {

// The paths follow the fake's program directory, so a test looks for the temporary file on the
// real disk exactly where the preview is expected to put it. What is true only while the modal
// window is open has to be captured from inside it; the tests compare the captured values after
// the modal loop has returned.
class PreviewTest : public AppFixture {
protected:
    QString folder() { return fake.files.programDirectory() + QStringLiteral("/kovripTemp"); }
    QString file() { return folder() + QStringLiteral("/kovrip.gif"); }

    // What the open preview looked like from inside.
    struct Seen {
        bool registered = false;  // app.preview pointed at the window
        int previewShowing = 0;
        QString status;
        QByteArray pictureBytes;
        bool playing = false;
        bool fileExisted = false;
    };

    // Has to run before the window is closed or its button clicked, since closing clears
    // app->preview and the button also removes the folder. A window of another type gives the
    // defaults back, so the expectations fail instead of the test dereferencing null.
    Seen look(QWidget& window)
    {
        Seen seen;
        auto* preview = qobject_cast<PreviewWindow*>(&window);
        if (!preview)
            return seen;
        seen.registered = app->preview == preview;
        seen.previewShowing = s().previewShowing;
        seen.status = status();
        seen.pictureBytes = preview->图片框1->pictureBytes();
        // The movie is tested for null first, so a picture box without one counts as not playing.
        seen.playing = preview->图片框1->movie() && preview->图片框1->movie()->state() == QMovie::Running;
        seen.fileExisted = QFile::exists(file());
        return seen;
    }
};

TEST(PreviewWindowLayout, TitleSizeAndControls)
{
    // A plain TEST has no fixture to set up the application, and Qt needs one before the first
    // widget is constructed.
    testApplication();
    PreviewWindow window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("预览动画"));
    EXPECT_EQ(window.size(), QSize(611, 388));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_EQ(window.图片框1->geometry(), QRect(8, 8, 600, 344));
    EXPECT_EQ(window.图片框1->frameShadow(), QFrame::Sunken);
    EXPECT_EQ(window.按钮1->geometry(), QRect(544, 360, 64, 24));
    EXPECT_EQ(window.按钮1->text(), QStringLiteral("关闭"));
    // findChild searches by object name, so the controls must carry their names at run time and
    // not only as members.
    EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("图片框1")), window.图片框1);
    EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("按钮1")), window.按钮1);
}

TEST_F(PreviewTest, PlaysTheTemporaryFileModallyAndItsButtonRemovesTheFolder)
{
    // A real animation with several frames, because the picture box has to get a QMovie into the
    // Running state from it.
    spy->fileBytes = animatedGif(3);
    Seen seen;
    QPointer<QWidget> opened;
    const QStringList titles = driveModals([&] { previewRecording(*app); }, [&](QWidget& window) {
        // The order matters: the look comes before the click, which deletes the file that
        // fileExisted checks.
        seen = look(window);
        opened = &window;
        qobject_cast<PreviewWindow*>(&window)->按钮1->click();
    });

    EXPECT_EQ(titles, QStringList{QStringLiteral("预览动画")});
    EXPECT_EQ(spy->writtenPaths, std::vector<QString>{file()});
    // Compares the whole list: a single wait of 100, so a second wait or another length fails.
    EXPECT_EQ(fake.clock.waits, std::vector<int>{100});
    EXPECT_TRUE(seen.registered);
    EXPECT_EQ(seen.previewShowing, 1);
    EXPECT_EQ(seen.status, QStringLiteral("正在预览..."));
    EXPECT_TRUE(seen.fileExisted);
    EXPECT_EQ(seen.pictureBytes, spy->fileBytes);
    EXPECT_TRUE(seen.playing);

    // 按钮1: folder gone, window destroyed; clearing previewShowing is the
    // mode watcher's job.
    EXPECT_FALSE(QDir(folder()).exists());
    // The pointer in app must be null as soon as the preview returns; the widget itself is only
    // required to be gone after settle().
    EXPECT_EQ(app->preview, nullptr);
    EXPECT_EQ(s().previewShowing, 1);
    settle();
    EXPECT_TRUE(opened.isNull());
}

TEST_F(PreviewTest, CloseBoxDestroysTheWindowButLeavesTheFolder)
{
    runClosingModals([&] { previewRecording(*app); });
    EXPECT_EQ(app->preview, nullptr);
    EXPECT_TRUE(QFile::exists(file()));
    EXPECT_EQ(QFile(file()).size(), spy->fileBytes.size());

    // The next preview overwrites the file; closing the program removes it.
    spy->fileBytes = QByteArrayLiteral("GIF89a-second");
    QByteArray shown;
    driveModals([&] { previewRecording(*app); }, [&](QWidget& window) {
        shown = qobject_cast<PreviewWindow*>(&window)->图片框1->pictureBytes();
        window.close();
    });
    // The second preview shows the new bytes, so the file left behind by the first was not played
    // again.
    EXPECT_EQ(shown, spy->fileBytes);
    w().close();
    EXPECT_FALSE(QDir(folder()).exists());
}

TEST_F(PreviewTest, BeforeAnyRecordingTheWindowOpensWithWhatTheEncoderWrote)
{
    ASSERT_FALSE(spy->calls.contains(QStringLiteral("begin")));
    const QStringList titles = runClosingModals([&] { previewRecording(*app); });
    EXPECT_EQ(titles, QStringList{QStringLiteral("预览动画")});
    // The list holds this one call and nothing else: previewing writes the file without beginning
    // a recording.
    EXPECT_EQ(spy->calls, QStringList{QStringLiteral("writeFile")});
}

TEST_F(PreviewTest, WhileOpenTimersTickAndHotkeysWork)
{
    int watcherTicks = 0;
    QObject::connect(w().时钟_等待, &IntervalTimer::tick, &w(), [&] { ++watcherTicks; });
    int ticksSeenAtClose = 0;
    driveModals([&] { previewRecording(*app); }, [&](QWidget& window) {
        // Pressed while the modal loop runs; the message it leads to is checked once the window is
        // closed.
        fake.hotkeys.press(hotkey::kModAlt, hotkey::kVkA);
        // The window is the timer's context object, so the callback cannot run after the window is
        // destroyed. The captured locals stay alive because driveModals returns only after the
        // close.
        QTimer::singleShot(350, &window, [&] {
            ticksSeenAtClose = watcherTicks;
            window.close();
        });
    });
    // Only a lower bound, since the number of ticks that fit into 350 ms depends on the machine's
    // load.
    EXPECT_GE(ticksSeenAtClose, 2);
    ASSERT_EQ(fake.dialogs.messages.size(), 1u);
    EXPECT_EQ(fake.dialogs.messages[0].title, QStringLiteral("关于"));
}

// Mend: a temporary file that could not be written is reported, instead of
// playing whatever an earlier preview left there.
TEST_F(PreviewTest, UnwritableTemporaryFileReportsFailureAndOpensNoWindow)
{
    // QFile does not create missing directories, so the folder has to exist before the stale file
    // can be opened for writing.
    QDir().mkpath(folder());
    QFile stale(file());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("GIF89a-stale");
    stale.close();
    spy->writeSucceeds = false;

    const QStringList titles = runClosingModals([&] { previewRecording(*app); });
    EXPECT_TRUE(titles.isEmpty());
    EXPECT_EQ(status(), QStringLiteral("预览失败!"));
    EXPECT_EQ(s().previewShowing, 0);
    EXPECT_EQ(app->preview, nullptr);
    // The stale file has to be gone as well, so that no later preview can pick it up.
    EXPECT_FALSE(QFile::exists(file()));
    EXPECT_EQ(fake.files.readCount, 0);
}

} // namespace

// The preview: temporary file, modal window playing it, the two ways of
// closing it, and a temporary file that could not be written.
#include "animated_gif.h"
#include "support/app_fixture.h"
#include "support/modal_driver.h"

#include "output/preview_save.h"
#include "platform/qt/save_marker.h"
#include "ui/preview_window.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPointer>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Paths and helpers shared by the preview tests. The preview runs modally inside
// previewRecording(), so whatever a test wants to know about the open window has to be copied out
// by the handler it passes to driveModals().
class PreviewTest : public AppFixture {
protected:
    QString folder() { return fake.files.programDirectory() + QStringLiteral("/kovripTemp"); }
    QString file() { return folder() + QStringLiteral("/kovrip.gif"); }
    // A file that cannot be opened reads as "<missing>", so a comparison fails visibly instead of
    // taking it for an empty file.
    static QByteArray readAll(const QString& path)
    {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
    }

    // What the open preview looked like from inside.
    struct Seen {
        bool registered = false; // app.preview pointed at the window
        int previewShowing = 0;
        QString status;
        QByteArray pictureBytes;
        bool playing = false; // two different pictures shown in turn
        bool fileExisted = false;
    };

    // Takes copies while the window is open, since the window is destroyed after closing. Any
    // other kind of window gives the default Seen, whose false flags then fail the test's
    // expectations.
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
        seen.fileExisted = QFile::exists(file());
        return seen;
    }
};

TEST(PreviewWindowLayout, TitleSizeAndControls)
{
    // Qt needs the application object before the first widget, and this test has no AppFixture to
    // make one.
    testApplication();
    PreviewWindow window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("预览动画"));
    EXPECT_EQ(window.size(), QSize(611, 460));
    // Equal limits mean the user cannot resize the window.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_EQ(window.图片框1->geometry(), QRect(8, 8, 600, 344));
    EXPECT_EQ(window.图片框1->frameShadow(), QFrame::Sunken);
    EXPECT_EQ(window.按钮1->geometry(), QRect(544, 428, 64, 24));
    EXPECT_EQ(window.按钮1->text(), QStringLiteral("关闭"));
    // Both controls must also carry their member names as Qt object names, which is what
    // findChild() searches by.
    EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("图片框1")), window.图片框1);
    EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("按钮1")), window.按钮1);
}

// The handler first records the window's state, then polls the picture until two colours have been
// seen, and only then clicks the button. That click ends the modal loop and lets driveModals()
// return, so the checks on the folder come after it.
TEST_F(PreviewTest, PlaysTheTemporaryFileModallyAndItsButtonRemovesTheFolder)
{
    // Each of the three frames has its own colour, so a single pixel is enough to tell them apart.
    spy->fileBytes = animatedGif(3);
    Seen seen;
    // QPointer turns null when the widget is deleted, so it can be asked about the window after
    // the window is gone.
    QPointer<QWidget> opened;
    std::set<QRgb> colours;
    const QStringList titles = driveModals([&] { previewRecording(*app); },
                                           [&](QWidget& window) {
                                               seen = look(window);
                                               opened = &window;
                                               auto* preview = qobject_cast<PreviewWindow*>(&window);
                                               // `preview` is captured by value because it is a
                                               // local of this handler, while the references lead
                                               // to variables of the test, which outlive the modal
                                               // run.
                                               whenReady(
                                                   window,
                                                   [&, preview] {
                                                       const QImage& shown = preview->图片框1->picture();
                                                       // Before a frame is shown the picture may be null,
                                                       // and a null image has no pixel to read.
                                                       if (!shown.isNull())
                                                           colours.insert(shown.pixel(0, 0));
                                                       return colours.size() >= 2;
                                                   },
                                                   [&, preview] {
                                                       seen.playing = true;
                                                       preview->按钮1->click();
                                                   });
                                           });

    EXPECT_EQ(titles, QStringList{QStringLiteral("预览动画")});
    EXPECT_EQ(spy->writtenPaths, std::vector<QString>{file()});
    // Exactly one wait of 100 went through the clock, and the fake clock recorded it.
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
    // The application's pointer must be null as soon as the preview returns. The destruction of
    // the widget itself is checked only after settle().
    EXPECT_EQ(app->preview, nullptr);
    EXPECT_EQ(s().previewShowing, 1);
    settle();
    EXPECT_TRUE(opened.isNull());
}

TEST_F(PreviewTest, CloseBoxDestroysTheWindowButLeavesTheFolder)
{
    // runClosingModals() closes each window without touching its button, which is the path that
    // leaves the folder behind.
    runClosingModals([&] { previewRecording(*app); });
    EXPECT_EQ(app->preview, nullptr);
    EXPECT_TRUE(QFile::exists(file()));
    EXPECT_EQ(QFile(file()).size(), spy->fileBytes.size());

    // The next preview overwrites the file; closing the program removes it.
    spy->fileBytes = QByteArrayLiteral("GIF89a-second");
    // The bytes differ from the first preview's, so a window still playing the old file would be
    // noticed.
    QByteArray shown;
    driveModals([&] { previewRecording(*app); },
                [&](QWidget& window) {
                    shown = qobject_cast<PreviewWindow*>(&window)->图片框1->pictureBytes();
                    window.close();
                });
    EXPECT_EQ(shown, spy->fileBytes);
    w().close();
    EXPECT_FALSE(QDir(folder()).exists());
}

TEST_F(PreviewTest, BeforeAnyRecordingTheWindowOpensWithWhatTheEncoderWrote)
{
    // Makes sure that no recording was begun, so the single "writeFile" expected below is
    // everything the preview asked of the encoder.
    ASSERT_FALSE(spy->calls.contains(QStringLiteral("begin")));
    const QStringList titles = runClosingModals([&] { previewRecording(*app); });
    EXPECT_EQ(titles, QStringList{QStringLiteral("预览动画")});
    EXPECT_EQ(spy->calls, QStringList{QStringLiteral("writeFile")});
}

// The modal window must not stop the rest of the program: the main window's timer goes on ticking,
// and Alt+A still brings up the 关于 message.
TEST_F(PreviewTest, WhileOpenTimersTickAndHotkeysWork)
{
    int watcherTicks = 0;
    QObject::connect(w().时钟_等待, &IntervalTimer::tick, &w(), [&] { ++watcherTicks; });
    // Keeps the count as it was just before closing, so that ticks after the window is gone cannot
    // make the test pass.
    int ticksSeenAtClose = 0;
    driveModals([&] { previewRecording(*app); },
                [&](QWidget& window) {
                    fake.hotkeys.press(hotkey::kModAlt, hotkey::kVkA);
                    // Waiting for a second tick shows that the timer keeps repeating, not merely
                    // that one pending tick got through.
                    whenReady(
                        window, [&] { return watcherTicks >= 2; },
                        [&] {
                            ticksSeenAtClose = watcherTicks;
                            window.close();
                        });
                });
    EXPECT_GE(ticksSeenAtClose, 2);
    ASSERT_EQ(fake.dialogs.messages.size(), 1u);
    EXPECT_EQ(fake.dialogs.messages[0].title, QStringLiteral("关于"));
}

// Mend: a temporary file that could not be written is reported, instead of
// playing whatever an earlier preview left there.
TEST_F(PreviewTest, UnwritableTemporaryFileReportsFailureAndOpensNoWindow)
{
    // Plants a file from an earlier preview. Without it, the check that no file is left would
    // prove nothing, and there would be no old picture to play by mistake.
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
    EXPECT_FALSE(QFile::exists(file()));
    // Nothing was read through the fake file layer, so the stale picture was not even loaded.
    EXPECT_EQ(fake.files.readCount, 0);
}

// Mend: a file the user saves into the preview's folder with the preview
// open (F4) is theirs: the button, the close box and the closing then remove
// only the preview's own file, and the folder only once it is empty. Saved
// onto the preview's own file, that file is the user's: the previews after
// it write into a private folder.
TEST_F(PreviewTest, FilesTheUserSavesIntoThePreviewFolderAreKept)
{
    // Each case runs a preview with a save inside it, then a second preview, then closes the
    // program. The saved bytes are checked after each of the three steps, for both ways of closing
    // and for a save beside or onto the preview's own file.
    enum class Close { Button, CloseBox };
    struct Case {
        const char* name;
        const char* saveAs; // inside kovripTemp
        Close close;
    } cases[] = {
        {"another name, button", "mine.gif", Close::Button},
        {"another name, close box", "mine.gif", Close::CloseBox},
        {"the preview's own file, button", "kovrip.gif", Close::Button},
        {"the preview's own file, close box", "kovrip.gif", Close::CloseBox},
    };
    const QByteArray kSaved = QByteArrayLiteral("GIF89a-the user's save");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the application, the counter and both folders are reset
        // here. Files left by the case before would otherwise show up in the folder listings at
        // the end.
        restart();
        endProgramCalls = 0;
        QDir(folder()).removeRecursively();
        QDir(fake.files.systemTemporaryFolder()).removeRecursively();
        // The folder has to exist again, because a private preview folder is made inside it.
        QDir().mkpath(fake.files.systemTemporaryFolder());
        spy->frames = {SpyEncoder::Frame{}}; // a recording to save
        s().hasUnsavedRecording = 1;
        const QString saved = folder() + QLatin1Char('/') + QString::fromUtf8(c.saveAs);
        // Decides which outcome to expect: a save onto the preview's own file pushes later
        // previews elsewhere, while any other name leaves them at the usual path.
        const bool ownFile = saved == file();
        auto closeWindow = [&](QWidget& window) {
            if (c.close == Close::Button)
                qobject_cast<PreviewWindow*>(&window)->按钮1->click();
            else
                window.close();
        };

        spy->fileBytes = kSaved;
        QString statusAfterSave;
        driveModals([&] { previewRecording(*app); },
                    [&](QWidget& window) {
                        // The answer must be queued before the key press, since the press runs the
                        // save that asks for it.
                        fake.dialogs.saveAnswers = {saved};
                        // Function keys have consecutive codes, so F1 + 3 is F4.
                        fake.hotkeys.press(hotkey::kModNone, hotkey::kVkF1 + 3);
                        statusAfterSave = status();
                        closeWindow(window);
                    });
        EXPECT_EQ(statusAfterSave, QStringLiteral("保存成功!"));
        EXPECT_EQ(readAll(saved), kSaved);
        // The preview's own file goes with the button unless it is the
        // user's; the close box leaves it for the closing.
        if (!ownFile) {
            EXPECT_EQ(QFile::exists(file()), c.close == Close::CloseBox);
        }

        // A later preview leaves the saved file as it is.
        spy->fileBytes = QByteArrayLiteral("GIF89a-a later preview");
        // Forgets the writes of the first preview and the save, so that exactly one path, the
        // later preview's, is expected below.
        spy->writtenPaths.clear();
        QByteArray shown;
        driveModals([&] { previewRecording(*app); },
                    [&](QWidget& window) {
                        shown = qobject_cast<PreviewWindow*>(&window)->图片框1->pictureBytes();
                        closeWindow(window);
                    });
        EXPECT_EQ(shown, spy->fileBytes);
        ASSERT_EQ(spy->writtenPaths.size(), 1u);
        // Compares two truths: the usual path is used exactly when the user did not save onto it.
        // For "mine.gif" both sides are true, for "kovrip.gif" both are false.
        EXPECT_EQ(spy->writtenPaths[0] == file(), !ownFile) << spy->writtenPaths[0].toStdString();
        EXPECT_EQ(readAll(saved), kSaved);

        w().close();
        EXPECT_EQ(endProgramCalls, 1);
        EXPECT_EQ(readAll(saved), kSaved);
        // Only the user's file may remain. Hidden entries are listed too, so a forgotten temporary
        // file whose name starts with a dot would fail this.
        EXPECT_EQ(QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QString::fromUtf8(c.saveAs)});
        // Closing also has to remove the private folder that the close box left in the
        // "kovrip.gif" case.
        EXPECT_TRUE(QDir(fake.files.systemTemporaryFolder()).isEmpty());
    }
}

// The preview's write is marked as a save's is, so the next start clears
// what a kill half-way through it leaves in the folder.
TEST_F(PreviewTest, AWriteKilledHalfWayIsClearedAtTheNextStart)
{
    // A kill cannot be performed inside the test, so its traces are rebuilt: the marker's content
    // is copied in mid-write, the preview finishes normally, and the marker is then put back
    // before the cleanup runs.
    const QString marker = saveMarkerPath(fake.files.programDirectory());
    const QString leftOver = folder() + QStringLiteral("/.kovrip.gif.tamrow-tmp-Ab12Cd");
    QByteArray markerAtKill;
    spy->duringWrite = [&](const QString&) {
        // What a kill at this moment leaves: the temporary file and the
        // marker.
        QFile(leftOver).open(QIODevice::WriteOnly);
        // This is the moment to read the marker, as it is gone once the write has finished.
        markerAtKill = readAll(marker);
    };
    runClosingModals([&] { previewRecording(*app); });
    EXPECT_FALSE(QFile::exists(marker));
    // The left-over must survive the normal end of the preview, otherwise its absence later would
    // say nothing about removeInterruptedSaves().
    ASSERT_TRUE(QFile::exists(leftOver));

    QFile restored(marker);
    ASSERT_TRUE(restored.open(QIODevice::WriteOnly));
    restored.write(markerAtKill);
    restored.close();
    // Plays the part of the next start. It must remove the half-written file named through the
    // marker but keep the finished kovrip.gif beside it.
    removeInterruptedSaves(fake.files.programDirectory());
    EXPECT_FALSE(QFile::exists(leftOver));
    EXPECT_TRUE(QFile::exists(file()));
}

// A kovripTemp that is not a folder of ours, and what stands around it.
class ForeignPreviewFolderTest : public PreviewTest {
protected:
    enum class Kind { LinkToFolder, DanglingLink, File, OtherUsersFolder };

    // Lies under the program directory so that snapshot() covers it and notices a write made
    // through the link.
    QString outside() { return fake.files.programDirectory() + QStringLiteral("/outside"); }

    // Returns void because the ASSERT macros need that. Nothing may stand at the kovripTemp path
    // before the call, or symlink() fails.
    void makeForeign(Kind kind)
    {
        ASSERT_TRUE(QDir().mkpath(outside()));
        // Has the same name as the preview's file, so a preview that followed the link would
        // overwrite exactly this one.
        writeFile(outside() + QStringLiteral("/kovrip.gif"), "the user's own file");
        const QByteArray temp = QFile::encodeName(folder());
        switch (kind) {
        case Kind::LinkToFolder:
            ASSERT_EQ(::symlink(QFile::encodeName(outside()).constData(), temp.constData()), 0);
            break;
        case Kind::DanglingLink:
            // Qt's exists() reports false for a link without a target, so a plain existence check
            // would take this path for free.
            ASSERT_EQ(::symlink("/nonexistent/kovripTemp", temp.constData()), 0);
            break;
        case Kind::File:
            writeFile(folder(), "a file named kovripTemp");
            break;
        case Kind::OtherUsersFolder:
            ASSERT_TRUE(QDir().mkpath(folder()));
            writeFile(file(), "theirs");
            // Comes last, after the file is in place, and changes the owner of the folder alone.
            // It needs root, which the caller checks before choosing this kind.
            ASSERT_EQ(::chown(temp.constData(), 65534, 65534), 0);
            break;
        }
    }
    static void writeFile(const QString& path, const char* text)
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
    }
    // Every path under the program directory, links as links, with the
    // bytes of each file.
    QStringList snapshot()
    {
        QStringList seen;
        // The System filter makes Qt list dangling links as well. Links to folders are not
        // entered, as FollowSymlinks is not set.
        QDirIterator it(fake.files.programDirectory(),
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info = it.nextFileInfo();
            QString entry = info.filePath();
            // Links are tested first because isFile() looks at the target, and a link to a file
            // would otherwise be recorded as the file itself.
            if (info.isSymLink())
                entry += QStringLiteral(" -> ") + info.symLinkTarget();
            else if (info.isFile()) {
                QFile in(info.filePath());
                entry += QStringLiteral(" = ") + QString::fromUtf8(in.open(QIODevice::ReadOnly) ? in.readAll() : "?");
            }
            // With the owner in the entry, a folder that was taken over or recreated under another
            // user shows as a difference.
            seen << entry + QStringLiteral(" uid ") + QString::number(info.ownerId());
        }
        // The iterator promises no order, so two snapshots can be compared only once sorted.
        seen.sort();
        return seen;
    }
    QStringList privateFolders()
    {
        return QDir(fake.files.systemTemporaryFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
};

// For each kind the tree is photographed before and after a whole preview and must be identical.
// The preview itself has to work from a private folder, which disappears with the button.
TEST_F(ForeignPreviewFolderTest, IsLeftAloneAndAPrivateFolderServesUntilTheButtonCloses)
{
    std::vector<std::pair<const char*, Kind>> kinds = {
        {"link to a folder", Kind::LinkToFolder},
        {"dangling link", Kind::DanglingLink},
        {"file", Kind::File},
    };
    if (::geteuid() == 0) // only root can hand a folder to another user
        kinds.push_back({"another user's folder", Kind::OtherUsersFolder});
    for (const auto& [name, kind] : kinds) {
        SCOPED_TRACE(name);
        // Each kind starts from an empty program directory, since the object made for the kind
        // before occupies the same path.
        QDir(fake.files.programDirectory()).removeRecursively();
        QDir().mkpath(fake.files.programDirectory());
        makeForeign(kind);
        const QStringList before = snapshot();
        spy->writtenPaths.clear();

        QString used;
        QByteArray shown;
        // Stays 0 if lstat() fails, which then fails the folder check below.
        mode_t mode = 0;
        const QStringList titles = driveModals([&] { previewRecording(*app); },
                                               [&](QWidget& window) {
                                                   // Has to be asked while the window is open: once the
                                                   // button has closed it, the path is the ordinary
                                                   // folder again, as the last check of the loop
                                                   // expects.
                                                   used = previewFolderPath(*app);
                                                   shown =
                                                       qobject_cast<PreviewWindow*>(&window)->图片框1->pictureBytes();
                                                   struct stat st;
                                                   // lstat() does not follow links, so a link in place
                                                   // of a real folder would be seen as one.
                                                   if (::lstat(QFile::encodeName(used).constData(), &st) == 0)
                                                       mode = st.st_mode;
                                                   qobject_cast<PreviewWindow*>(&window)->按钮1->click();
                                               });

        EXPECT_EQ(titles, QStringList{QStringLiteral("预览动画")});
        EXPECT_EQ(shown, spy->fileBytes);
        EXPECT_TRUE(used.startsWith(fake.files.systemTemporaryFolder() + QStringLiteral("/tamrow-preview-")))
            << used.toStdString();
        EXPECT_TRUE(S_ISDIR(mode));
        // The mask drops the file type but keeps the special bits, so the folder must be open to
        // its owner alone with none of them set.
        EXPECT_EQ(mode & 07777, 0700u);
        EXPECT_EQ(spy->writtenPaths, std::vector<QString>{used + QStringLiteral("/kovrip.gif")});
        EXPECT_EQ(snapshot(), before);
        EXPECT_TRUE(privateFolders().isEmpty());
        EXPECT_EQ(previewFolderPath(*app), folder());
    }
}

TEST_F(ForeignPreviewFolderTest, ClosingRemovesThePrivateFolderLeftByTheCloseBox)
{
    makeForeign(Kind::LinkToFolder);
    const QStringList before = snapshot();
    runClosingModals([&] { previewRecording(*app); });
    // The close box leaves the private folder standing, just as it leaves the ordinary one.
    ASSERT_EQ(privateFolders().size(), 1);

    // A second preview gets a new private folder in place of the first.
    runClosingModals([&] { previewRecording(*app); });
    // Still one, not two: the second preview removed the first folder.
    ASSERT_EQ(privateFolders().size(), 1);

    w().close();
    EXPECT_EQ(endProgramCalls, 1);
    EXPECT_TRUE(privateFolders().isEmpty());
    EXPECT_EQ(snapshot(), before);
}

TEST_F(ForeignPreviewFolderTest, NoPrivateFolderMeansNoPreview)
{
    makeForeign(Kind::LinkToFolder);
    const QStringList before = snapshot();
    // Without the system's temporary folder no private one can be created, and the linked
    // kovripTemp is not an acceptable substitute.
    ASSERT_TRUE(QDir(fake.files.systemTemporaryFolder()).removeRecursively());

    const QStringList titles = runClosingModals([&] { previewRecording(*app); });
    EXPECT_TRUE(titles.isEmpty());
    EXPECT_EQ(status(), QStringLiteral("预览失败!"));
    // The encoder was never asked to write, so the preview gave up before producing a file
    // anywhere.
    EXPECT_TRUE(spy->writtenPaths.empty());
    EXPECT_EQ(snapshot(), before);
}

} // namespace

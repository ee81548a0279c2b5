// The save dialog's proposed name (the recording's start time) and the
// status text's menu for the saved file: copy as a file, copy the path, open
// its folder; disabled before a save.
#include "support/app_fixture.h"

#include "output/preview_save.h"
#include "output/recording_file_name.h"
#include "output/saved_file_actions.h"
#include "recording/frame_tick.h"
#include "recording/recording_control.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QUrl>

namespace {

using SavedFileTest = AppFixture;

// The name for a start `agoMs` before now.
QString nameStartedAgo(qint64 agoMs)
{
    return recordingFileName(QDateTime::currentDateTime().addMSecs(-agoMs));
}

TEST_F(SavedFileTest, TheDialogProposesTheNameOfEachRecordingsStart)
{
    constexpr qint64 kHour = 3600 * 1000;
    s().captureRect = CaptureRect{0, 0, 40, 30};
    w().编辑框_帧间隔->setText(QStringLiteral("100"));
    // Each recording runs `runMs`, then is saved `afterMs` later; its name
    // is its start's local time, not the save's.
    struct Case {
        const char* name;
        qint64 runMs;
        qint64 afterMs;
    } cases[] = {{"saved at once", 1000, 0}, {"long ago", 2 * kHour, kHour}, {"a second recording", 5000, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startRecording(*app);
        onRecordingTick(*app);
        fake.clock.monotonic += c.runMs;
        stopRecording(*app);
        fake.clock.monotonic += c.afterMs;
        s().hasUnsavedRecording = 0;
        fake.dialogs.saveAnswers = {std::nullopt};

        const QString earliest = nameStartedAgo(c.runMs + c.afterMs);
        saveRecording(*app);
        const QString latest = nameStartedAgo(c.runMs + c.afterMs);

        ASSERT_FALSE(fake.dialogs.saveProposedNames.empty());
        const QString proposed = fake.dialogs.saveProposedNames.back();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^Tamrow_\\d{8}_\\d{6}\\.gif$")).match(proposed).hasMatch())
            << proposed.toStdString();
        // The names sort as their times do.
        EXPECT_LE(earliest, proposed);
        EXPECT_GE(latest, proposed);
    }
}

class SavedFileMenuTest : public AppFixture {
protected:
    // The menu the wiring put on the status text.
    SavedFileMenuTest() : actions(*w().状态条1->part(5)->findChild<SavedFileActions*>()) {}
    ~SavedFileMenuTest() override { actions.menu->hide(); }

    // Right click on the status text: the menu comes up.
    void rightClick()
    {
        QLabel* part = w().状态条1->part(5);
        EXPECT_EQ(part->contextMenuPolicy(), Qt::CustomContextMenu);
        emit part->customContextMenuRequested(QPoint(2, 2));
        EXPECT_TRUE(actions.menu->isVisible());
    }

    std::vector<QAction*> entries() const { return {actions.copyFile, actions.copyPath, actions.openFolder}; }

    void save(const QString& path)
    {
        spy->frames = {SpyEncoder::Frame{}};
        fake.dialogs.saveAnswers = {path};
        saveRecording(*app);
        ASSERT_EQ(status(), QStringLiteral("保存成功!"));
    }

    SavedFileActions& actions;
};

TEST_F(SavedFileMenuTest, EntriesAreDisabledUntilAFileIsSaved)
{
    rightClick();
    EXPECT_EQ(actions.copyFile->text(), QStringLiteral("复制文件"));
    EXPECT_EQ(actions.copyPath->text(), QStringLiteral("复制路径"));
    EXPECT_EQ(actions.openFolder->text(), QStringLiteral("打开所在文件夹"));
    for (QAction* entry : entries())
        EXPECT_FALSE(entry->isEnabled()) << entry->text().toStdString();

    // A cancelled save leaves them so.
    spy->frames = {SpyEncoder::Frame{}};
    fake.dialogs.saveAnswers = {std::nullopt};
    saveRecording(*app);
    actions.menu->hide();
    rightClick();
    for (QAction* entry : entries())
        EXPECT_FALSE(entry->isEnabled()) << entry->text().toStdString();

    actions.menu->hide();
    save(fake.files.programDirectory() + QStringLiteral("/a.gif"));
    rightClick();
    for (QAction* entry : entries())
        EXPECT_TRUE(entry->isEnabled()) << entry->text().toStdString();
}

TEST_F(SavedFileMenuTest, EntriesHandOverTheLastSavedFile)
{
    const QString folder = fake.files.programDirectory() + QStringLiteral("/录制 gifs");
    QDir().mkpath(folder);
    save(folder + QStringLiteral("/first.gif"));
    const QString path = folder + QStringLiteral("/最后 #1.gif");
    save(path);
    EXPECT_EQ(w().statusToolTip(), path);
    rightClick();
    const QUrl url = QUrl::fromLocalFile(path);

    actions.copyFile->trigger();
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->formats().contains(QStringLiteral("text/uri-list")))
        << copied->formats().join(' ').toStdString();
    EXPECT_EQ(copied->urls(), QList<QUrl>{url});
    EXPECT_EQ(copied->data(QStringLiteral("x-special/gnome-copied-files")),
              QByteArrayLiteral("copy\n") + url.toEncoded());
    // The path as the system writes it.
    EXPECT_EQ(copied->text(), QDir::toNativeSeparators(path));

    actions.copyPath->trigger();
    copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_FALSE(copied->hasUrls());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QDir::toNativeSeparators(path));

    actions.openFolder->trigger();
    EXPECT_EQ(fake.shell.openedUrls, std::vector<QUrl>{QUrl::fromLocalFile(folder)});
}

} // namespace

// The real program's save dialog on a real X server opens in the user's
// Pictures folder, then in the folder of the last save, each time with the
// recording's start time as the proposed name; the saved file's path is the
// tool tip of the status text.
#include "app/program.h"
#include "core/app_context.h"
#include "output/preview_save.h"
#include "output/recording_file_name.h"
#include "recording/recording_control.h"
#include "support/modal_driver.h"
#include "support/waits.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Goes to the file's folder, types its name and presses Save, as the user
// does. The name goes into the name box directly: selectFile() leaves the box
// alone once it has the focus, which the window manager gives it whenever it
// gets round to it.
void typeFileName(QFileDialog& dialog, const QString& path)
{
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    dialog.setDirectory(QFileInfo(path).absolutePath());
    name->setText(QFileInfo(path).fileName());
    static_cast<QDialog&>(dialog).accept(); // as the Save button does
    EXPECT_FALSE(dialog.isVisible()) << "the save dialog did not take " << path.toStdString();
}

} // namespace

TEST(SaveDialogOnX11, OpensInPicturesThenWhereTheLastSaveWent)
{
    // A home of our own, with a Pictures folder and no user-dirs file.
    QTemporaryDir home;
    ASSERT_TRUE(QDir().mkpath(home.path() + QStringLiteral("/Pictures")));
    ASSERT_TRUE(QDir().mkpath(home.path() + QStringLiteral("/gifs")));
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    const QString saved = home.path() + QStringLiteral("/gifs/first.gif");

    int argc = 1;
    char name[] = "tamrow";
    char* argv[] = {name, nullptr};
    QApplication qapp(argc, argv);

    QStringList startFolders, proposedNames;
    QString startedFrom, startedBy;
    QString statusAfterSave, toolTipAfterSave, toolTipAfterCancel;
    ProgramHooks hooks;
    hooks.started = [&](AppContext& app) {
        QTimer::singleShot(0, &app.main, [&] {
            app.main.编辑框_帧间隔->setText(QStringLiteral("50"));
            app.state.captureRect = CaptureRect{0, 0, 64, 48};
            startedFrom = recordingFileName(QDateTime::currentDateTime());
            startRecording(app);
            startedBy = recordingFileName(QDateTime::currentDateTime());
            EXPECT_TRUE(testwait::pumpUntil([&] { return app.state.frameCount >= 1; }));
            stopRecording(app);

            saveRecording(app);
            statusAfterSave = app.main.statusText();
            toolTipAfterSave = app.main.statusToolTip();
            saveRecording(app);
            toolTipAfterCancel = app.main.statusToolTip();
            app.state.hasUnsavedRecording = 0; // no closing question
            app.main.close();
        });
    };

    // Each save dialog is answered once, when the window manager has given
    // it the focus (so every run meets the same dialog): its folder is
    // noted, the first saves, the second is cancelled.
    const auto answer = [&](QWidget& window) {
        auto* dialog = qobject_cast<QFileDialog*>(&window);
        ASSERT_NE(dialog, nullptr) << window.windowTitle().toStdString();
        startFolders << QFileInfo(dialog->directory().absolutePath()).canonicalFilePath();
        if (auto* nameBox = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            proposedNames << nameBox->text();
        const bool first = startFolders.size() == 1;
        whenReady(
            *dialog, [dialog] { return holdsFocus(*dialog); },
            [&, dialog, first] { first ? typeFileName(*dialog, saved) : dialog->reject(); });
    };
    int exitCode = -1;
    const QStringList titles = driveModals([&] { exitCode = runProgram(hooks); }, answer);

    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(titles.size(), 2);
    const QString pictures = QFileInfo(home.path() + QStringLiteral("/Pictures")).canonicalFilePath();
    const QString gifs = QFileInfo(home.path() + QStringLiteral("/gifs")).canonicalFilePath();
    EXPECT_EQ(startFolders, (QStringList{pictures, gifs}));
    // Both dialogs propose the one recording's start; the names sort as their
    // times do.
    ASSERT_EQ(proposedNames.size(), 2);
    EXPECT_EQ(proposedNames[0], proposedNames[1]);
    EXPECT_LE(startedFrom, proposedNames[0]);
    EXPECT_GE(startedBy, proposedNames[0]);
    EXPECT_NE(startFolders.value(0), QFileInfo(QDir::currentPath()).canonicalFilePath());
    EXPECT_TRUE(QFileInfo(saved).size() > 0);
    EXPECT_EQ(statusAfterSave, QStringLiteral("保存成功!"));
    EXPECT_EQ(toolTipAfterSave, QDir::toNativeSeparators(saved));
    EXPECT_EQ(toolTipAfterCancel, QString());
}

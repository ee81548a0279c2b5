// The real program's save dialog on a real X server opens in the user's
// Pictures folder, then in the folder of the last save; the saved file's path
// is the tool tip of the status text.
#include "app/program.h"
#include "core/app_context.h"
#include "output/preview_save.h"
#include "recording/recording_control.h"
#include "support/desktop_support.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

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

    QStringList startFolders;
    QString statusAfterSave, toolTipAfterSave, toolTipAfterCancel;
    ProgramHooks hooks;
    hooks.started = [&](AppContext& app) {
        // Each save dialog: its folder is noted when it is first seen, the
        // first saves, the second is cancelled. A dialog still shown at a
        // later tick gets its own answer again, never the next dialog's. (A
        // cancelled save leaves the recording unsaved, and closing would
        // then ask.)
        auto* watch = new QTimer(&app.main);
        auto seen = std::make_shared<QPointer<QFileDialog>>();
        QObject::connect(watch, &QTimer::timeout, [&, seen] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            if (seen->data() != dialog) {
                *seen = dialog;
                startFolders << QFileInfo(dialog->directory().absolutePath()).canonicalFilePath();
            }
            if (startFolders.size() == 1) {
                // selectFile leaves the name box alone while it has the
                // focus, which the window manager may already have given it.
                if (QWidget* focused = dialog->focusWidget())
                    focused->clearFocus();
                dialog->selectFile(saved);
                static_cast<QDialog*>(dialog)->accept(); // as the Save button does
            } else {
                dialog->reject();
            }
        });
        watch->start(50);

        QTimer::singleShot(0, &app.main, [&] {
            app.main.编辑框_帧间隔->setText(QStringLiteral("50"));
            app.state.captureRect = CaptureRect{0, 0, 64, 48};
            startRecording(app);
            EXPECT_TRUE(desktop::pumpUntil([&] { return app.state.frameCount >= 1; }));
            stopRecording(app);

            saveRecording(app);
            statusAfterSave = app.main.statusText();
            toolTipAfterSave = app.main.statusToolTip();
            saveRecording(app);
            toolTipAfterCancel = app.main.statusToolTip();
            app.main.close();
        });
    };

    EXPECT_EQ(runProgram(hooks), 0);
    const QString pictures = QFileInfo(home.path() + QStringLiteral("/Pictures")).canonicalFilePath();
    const QString gifs = QFileInfo(home.path() + QStringLiteral("/gifs")).canonicalFilePath();
    EXPECT_EQ(startFolders, (QStringList{pictures, gifs}));
    EXPECT_NE(startFolders.value(0), QFileInfo(QDir::currentPath()).canonicalFilePath());
    EXPECT_TRUE(QFileInfo(saved).size() > 0);
    EXPECT_EQ(statusAfterSave, QStringLiteral("保存成功!"));
    EXPECT_EQ(toolTipAfterSave, QDir::toNativeSeparators(saved));
    EXPECT_EQ(toolTipAfterCancel, QString());
}

// The settings window in the real program on a real X server: opened by the
// command as a modal top-level window, saved through the real message box,
// closed by its close box; config.ini beside the program holds the text.
#include "config_backup.h"

#include "app/program.h"
#include "core/app_context.h"
#include "settings/settings_window_handlers.h"
#include "support/modal_driver.h"
#include "ui/main_window.h"
#include "ui/settings_window.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

TEST(SettingsOnX11, OpensModalSavesThroughTheMessageBoxAndClosesByItsCloseBox)
{
    int argc = 1;
    char name[] = "tamrow";
    char* argv[] = {name, nullptr};
    QApplication qapp(argc, argv);
    ConfigBackup backup;

    bool exposed = false;
    bool modal = false;
    QSize clientSize;
    QString title;
    QString messageText;
    bool returned = false;
    bool openWhileBoxShown = false;

    AppContext* program = nullptr;
    ProgramHooks hooks;
    hooks.started = [&](AppContext& app) {
        program = &app;
        QTimer::singleShot(0, &app.main, [&] {
            openSettings(app);
            returned = true;
            app.main.close();
        });
    };
    // The settings window is read once it is on the screen, then saved and
    // closed by its close box; the message box of the save is confirmed.
    const auto answer = [&](QWidget& window) {
        if (auto* box = qobject_cast<QMessageBox*>(&window)) {
            messageText = box->text();
            openWhileBoxShown = program->settings != nullptr;
            box->accept();
            return;
        }
        auto* w = qobject_cast<SettingsWindow*>(&window);
        ASSERT_NE(w, nullptr) << window.windowTitle().toStdString();
        whenReady(
            *w, [w] { return w->windowHandle() && w->windowHandle()->isExposed(); },
            [&, w] {
                exposed = true;
                modal = QApplication::activeModalWidget() == w || w->isModal();
                clientSize = w->size();
                title = w->windowTitle();
                w->编辑框_文字内容->setPlainText(QStringLiteral("X11水印"));
                w->按钮_确定->click();
                w->close(); // the close box
            });
    };
    int exitCode = -1;
    driveModals([&] { exitCode = runProgram(hooks); }, answer);
    EXPECT_EQ(exitCode, 0);

    EXPECT_TRUE(returned);
    EXPECT_TRUE(exposed);
    EXPECT_TRUE(modal);
    EXPECT_EQ(clientSize, QSize(301, 448)); // the countdown's group, then the hot keys' group of seven rows
    EXPECT_EQ(title, QStringLiteral("高级设置"));
    EXPECT_EQ(messageText, QStringLiteral("已保存选项!"));
    EXPECT_TRUE(openWhileBoxShown);
    const QString saved = backup.read();
    EXPECT_TRUE(saved.contains(QStringLiteral("\r\n编辑框_文字内容.内容=X11水印\r\n")));
}

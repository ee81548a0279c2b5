// The settings window in the real program on a real X server: opened by the
// command as a modal top-level window, saved through the real message box,
// closed by its close box; config.ini beside the program holds the text.
#include "config_backup.h"

#include "app/program.h"
#include "core/app_context.h"
#include "settings/settings_window_handlers.h"
#include "ui/main_window.h"
#include "ui/settings_window.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QStringDecoder>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

TEST(SettingsOnX11, OpensModalSavesThroughTheMessageBoxAndClosesByItsCloseBox)
{
    int argc = 1;
    char name[] = "tamrow";
    char* argv[] = {name, nullptr};
    QApplication qapp(argc, argv);
    const QString config = QCoreApplication::applicationDirPath() + QStringLiteral("/config.ini");
    ConfigBackup backup(config);

    bool exposed = false;
    bool modal = false;
    QSize clientSize;
    QString title;
    QString messageText;
    bool returned = false;
    bool openWhileBoxShown = false;

    ProgramHooks hooks;
    hooks.started = [&](AppContext& app) {
        // Should a step hang, close what is open so that the test ends.
        QTimer::singleShot(15000, &app.main, [&] {
            if (QWidget* open = QApplication::activeModalWidget(); open && open != app.settings)
                open->close();
            closeSettings(app);
        });
        QTimer::singleShot(0, &app.main, [&] {
            QTimer::singleShot(800, &app.main, [&] {
                SettingsWindow* w = app.settings;
                if (!w)
                    return;
                exposed = w->windowHandle() && w->windowHandle()->isExposed();
                modal = QApplication::activeModalWidget() == w || w->isModal();
                clientSize = w->size();
                title = w->windowTitle();
                w->编辑框_文字内容->setPlainText(QStringLiteral("X11水印"));
                // The real message box: answered by the user a moment later.
                QTimer::singleShot(500, &app.main, [&] {
                    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                        messageText = box->text();
                        openWhileBoxShown = app.settings != nullptr;
                        box->accept();
                    }
                });
                w->按钮_确定->click();
                w->close(); // the close box
            });
            openSettings(app);
            returned = true;
            app.main.close();
        });
    };
    EXPECT_EQ(runProgram(hooks), 0);

    EXPECT_TRUE(returned);
    EXPECT_TRUE(exposed);
    EXPECT_TRUE(modal);
    EXPECT_EQ(clientSize, QSize(301, 207));
    EXPECT_EQ(title, QStringLiteral("高级设置"));
    EXPECT_EQ(messageText, QStringLiteral("已保存选项!"));
    EXPECT_TRUE(openWhileBoxShown);
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringDecoder gbk("GBK");
    const QString saved = gbk.decode(file.readAll());
    EXPECT_TRUE(saved.contains(QStringLiteral("\r\n编辑框_文字内容.内容=X11水印\r\n")));
}

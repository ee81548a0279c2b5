// The real program on a real X server: Cancel at the closing question keeps
// the program with its recording unsaved and its hot keys working; the next
// close asks again.
#include "app/program.h"
#include "core/app_context.h"
#include "support/desktop_support.h"
#include "support/modal_driver.h"
#include "support/waits.h"
#include "ui/main_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

TEST(ClosingOnX11, CancelKeepsTheProgramAndItsHotkeys)
{
    int argc = 1;
    char name[] = "tamrow";
    char* argv[] = {name, nullptr};
    QApplication qapp(argc, argv);

    QStringList boxes; // each box's text, in order
    QString cancelCaption;
    bool shownAfterCancel = false;
    int unsavedAfterCancel = -1;
    ProgramHooks hooks;
    hooks.started = [&](AppContext& app) {
        QTimer::singleShot(0, &app.main, [&] {
            app.state.hasUnsavedRecording = 1;
            app.main.close();
            shownAfterCancel = app.main.isVisible();
            unsavedAfterCancel = app.state.hasUnsavedRecording;
            // The About key works again: registered anew with the server.
            EXPECT_TRUE(desktop::xdotool({QStringLiteral("key"), QStringLiteral("alt+a")}));
            EXPECT_TRUE(testwait::pumpUntil([&] { return boxes.size() >= 2; }));
            EXPECT_TRUE(testwait::pumpUntil([] { return QApplication::activeModalWidget() == nullptr; }));
            app.main.close();
        });
    };
    // The first question is cancelled, the About box confirmed, the second
    // question answered No.
    const auto answer = [&](QWidget& window) {
        auto* box = qobject_cast<QMessageBox*>(&window);
        ASSERT_NE(box, nullptr) << window.windowTitle().toStdString();
        boxes << box->text();
        if (box->button(QMessageBox::Ok)) {
            box->button(QMessageBox::Ok)->click();
        } else if (boxes.size() == 1) {
            cancelCaption = box->button(QMessageBox::Cancel) ? box->button(QMessageBox::Cancel)->text() : QString();
            if (box->button(QMessageBox::Cancel))
                box->button(QMessageBox::Cancel)->click();
        } else {
            box->button(QMessageBox::No)->click();
        }
    };
    int exitCode = -1;
    driveModals([&] { exitCode = runProgram(hooks); }, answer);

    EXPECT_EQ(exitCode, 0);
    const QString question = QStringLiteral("上次录制信息未保存,是否保存?");
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_EQ(boxes[0], question);
    EXPECT_TRUE(boxes[1].startsWith(QStringLiteral("Tamrow,")));
    EXPECT_EQ(boxes[2], question);
    EXPECT_TRUE(cancelCaption.startsWith(QStringLiteral("取消"))) << cancelCaption.toStdString();
    EXPECT_TRUE(shownAfterCancel);
    EXPECT_EQ(unsavedAfterCancel, 1);
}

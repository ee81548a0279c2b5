// The real program on a real X server: Cancel at the closing question, or
// Yes and then Cancel in the save dialog, keeps the program with its
// recording unsaved and its hot keys working; the next close asks again.
#include "app/program.h"
#include "core/app_context.h"
#include "recording/recording_control.h"
#include "support/desktop_support.h"
#include "support/modal_driver.h"
#include "support/waits.h"
#include "ui/main_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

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

// Mend: Yes, then Cancel in the save dialog, means "not yet": the program
// stays with the recording unsaved, and the next close asks again.
TEST(ClosingOnX11, YesThenACancelledSaveDialogKeepsTheProgram)
{
    int argc = 1;
    char name[] = "tamrow";
    char* argv[] = {name, nullptr};
    QApplication qapp(argc, argv);

    QStringList seen; // "box: <text>" or "save dialog", in order
    bool shownAfterCancel = false;
    int unsavedAfterCancel = -1;
    QString statusAfterCancel;
    int endsAfterCancel = -1;
    int ends = 0;
    ProgramHooks hooks;
    hooks.started = [&](AppContext& app) {
        app.endProgram = [&ends, end = app.endProgram] {
            ++ends;
            end();
        };
        // Each window is answered once: the first question Yes, the save
        // dialog cancelled, the second question No.
        auto* watch = new QTimer(&app.main);
        auto answered = std::make_shared<QPointer<QWidget>>();
        QObject::connect(watch, &QTimer::timeout, [&, answered] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || answered->data() == modal)
                return;
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                *answered = box;
                seen << QStringLiteral("box: ") + box->text();
                box->button(seen.size() == 1 ? QMessageBox::Yes : QMessageBox::No)->click();
            } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                *answered = dialog;
                seen << QStringLiteral("save dialog");
                dialog->reject();
            }
        });
        watch->start(50);

        QTimer::singleShot(0, &app.main, [&] {
            app.main.编辑框_帧间隔->setText(QStringLiteral("50"));
            app.state.captureRect = CaptureRect{0, 0, 64, 48};
            startRecording(app);
            EXPECT_TRUE(testwait::pumpUntil([&] { return app.state.frameCount >= 1; }));
            stopRecording(app);

            app.main.close();
            shownAfterCancel = app.main.isVisible();
            unsavedAfterCancel = app.state.hasUnsavedRecording;
            statusAfterCancel = app.main.statusText();
            endsAfterCancel = ends;
            app.main.close();
        });
    };

    EXPECT_EQ(runProgram(hooks), 0);
    const QString question = QStringLiteral("box: 上次录制信息未保存,是否保存?");
    EXPECT_EQ(seen, (QStringList{question, QStringLiteral("save dialog"), question}));
    EXPECT_EQ(endsAfterCancel, 0);
    EXPECT_TRUE(shownAfterCancel);
    EXPECT_EQ(unsavedAfterCancel, 1);
    EXPECT_EQ(statusAfterCancel, QStringLiteral("未选择路径,保存失败!"));
}

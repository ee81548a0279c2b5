// The real program on a real X server speaks Chinese in the toolkit's own
// message boxes, whatever the system language, and shows their titles whole.
#include "app/program.h"
#include "core/app_context.h"
#include "recording/recording_control.h"
#include "support/desktop_support.h"
#include "support/modal_driver.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>

namespace {

// A button's caption without its keyboard mnemonic ("是(&Y)" gives "是").
QString caption(const QAbstractButton* button)
{
    if (!button)
        return QStringLiteral("<none>");
    QString text = button->text();
    text.remove(QRegularExpression(QStringLiteral("\\(&[A-Za-z]\\)")));
    text.remove(QLatin1Char('&'));
    return text.trimmed();
}

} // namespace

// The closing question speaks Chinese; a refusal as short as "未选中区域!"
// still leaves room for the whole title "Tamrow提示".
TEST(ChineseDialogsOnX11, MessageBoxesHaveChineseButtonsAndRoomForTheirTitle)
{
    // An English system: the program's own choice of language must win.
    qputenv("LANG", "C");
    qputenv("LC_ALL", "C");
    int argc = 1;
    char name[] = "tamrow";
    char* argv[] = {name, nullptr};
    QApplication qapp(argc, argv);

    struct Seen {
        QString title, ok, yes, no;
        int width = 0;
        QRect frame;
    };
    std::map<QString, Seen> seen; // by the box's text
    ProgramHooks hooks;
    hooks.started = [&](AppContext& app) {
        // F1 without an area refuses; then the window is closed with an
        // unsaved recording.
        QTimer::singleShot(0, &app.main, [&app] {
            startRecording(app);
            app.state.hasUnsavedRecording = 1;
            app.main.close();
        });
    };
    // Reads each box once the window manager has framed it, then answers.
    const auto answer = [&](QWidget& window) {
        auto* box = qobject_cast<QMessageBox*>(&window);
        ASSERT_NE(box, nullptr) << window.windowTitle().toStdString();
        const auto frame = [box] { return desktop::xwininfoRect(desktop::parentOf(quint32(box->winId()))); };
        whenReady(
            *box, [frame] { return !frame().isEmpty(); },
            [&seen, box, frame] {
                seen[box->text()] = {box->windowTitle(),
                                     caption(box->button(QMessageBox::Ok)),
                                     caption(box->button(QMessageBox::Yes)),
                                     caption(box->button(QMessageBox::No)),
                                     box->width(),
                                     frame()};
                box->button(QMessageBox::No) ? box->button(QMessageBox::No)->click()
                                             : box->button(QMessageBox::Ok)->click();
            });
    };
    int exitCode = -1;
    driveModals([&] { exitCode = runProgram(hooks); }, answer);

    EXPECT_EQ(exitCode, 0);
    const QString refusal = QStringLiteral("未选中区域!");
    const QString question = QStringLiteral("上次录制信息未保存,是否保存?");
    ASSERT_EQ(seen.size(), 2u);
    ASSERT_TRUE(seen.count(refusal) && seen.count(question));
    EXPECT_EQ(seen[refusal].ok, QStringLiteral("确定"));
    EXPECT_EQ(seen[question].yes, QStringLiteral("是"));
    EXPECT_EQ(seen[question].no, QStringLiteral("否"));
    // The title in a bold face, with room for the title bar's icon and three
    // buttons: the window manager has no reason to shorten it.
    QFont bold = QApplication::font();
    bold.setBold(true);
    for (const auto& [text, s] : seen) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(s.title, QStringLiteral("Tamrow提示"));
        const int needed = QFontMetrics(bold).horizontalAdvance(s.title) + 100;
        EXPECT_GE(s.width, needed);
        EXPECT_GE(s.frame.width(), needed);
    }
}

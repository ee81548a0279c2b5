// The desktop's screen cast ending in the middle of a recording (its
// portal backend goes away, taking the stream with it): the recording
// stops, the program says why, and what it recorded stays saveable.
// The session's portal is gone afterwards: this program holds no other test.
#include "support/app_fixture.h"
#include "support/cast_support.h"
#include "support/gif_decode.h"
#include "support/session_processes.h"
#include "support/tamrow_program.h"

#include <gtest/gtest.h>

using namespace wayland_test;

namespace {

const QString kDialogOpen = QStringLiteral("请先关闭 Tamrow 打开的窗口");

TEST(PortalGone, TheRecordingStopsSaysWhyAndStaysSaveable)
{
    testApplication();
    Program program(QProcessEnvironment::systemEnvironment());
    ASSERT_TRUE(program.start()) << program.output().toStdString();
    ASSERT_EQ(program.command({QStringLiteral("--start"), QStringLiteral("full")}).code, 0)
        << program.output().toStdString();

    ASSERT_TRUE(endSessionProcess(sessionProcess(QStringLiteral("portal-wlr"))));
    // The stop is said in a message box, which holds the save until the
    // user closes it.
    Outcome held;
    ASSERT_TRUE(pumpUntil([&] {
        held = program.command({QStringLiteral("--save"), program.file(QStringLiteral("held.gif"))});
        return held.err.contains(kDialogOpen);
    })) << held.err.toStdString()
        << program.output().toStdString();
    QString output = program.output();
    EXPECT_TRUE(output.contains(QStringLiteral("录制已停止"))) << output.toStdString();
    EXPECT_EQ(program.command({QStringLiteral("--stop")}).err.contains(QStringLiteral("没有正在进行的录制")), true);

    // The user closes the box (the compositor asks it to close, whichever
    // window has the keyboard).
    const QString gif = program.file(QStringLiteral("F.gif"));
    Outcome saved;
    ASSERT_TRUE(pumpUntil([&] {
        run(QStringLiteral("swaymsg"), {QStringLiteral("[title=\"Tamrow提示\"] kill")});
        saved = program.command({QStringLiteral("--save"), gif});
        return !saved.err.contains(kDialogOpen);
    })) << "the message box stayed: "
        << saved.err.toStdString() << program.output().toStdString();
    ASSERT_EQ(saved.code, 0) << saved.err.toStdString();
    QString error;
    const std::optional<testgif::DecodedGif> decoded = testgif::decodeGifFile(gif, &error);
    ASSERT_TRUE(decoded) << error.toStdString();
    EXPECT_FALSE(decoded->frames.empty()) << "what was recorded was lost";
    EXPECT_EQ(QSize(decoded->width, decoded->height), QSize(1920, 1080));
    expectCleanOutput(program.finish());
}

} // namespace

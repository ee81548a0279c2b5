// The compositor going away in the middle of a recording. Qt 6.4's Wayland
// plugin ends its process then ("The Wayland connection broke"); the program
// keeps the recording first: a GIF of what was recorded at the path it
// prints, and a note beside its settings for the next start. It ends by the
// plugin's exit, not by a crash or a sanitizer's report.
// This test itself runs off the compositor (offscreen), which would end it
// the same way. The session's compositor is gone afterwards: this program
// holds no other test.
#include "support/app_fixture.h"
#include "support/cast_support.h"
#include "support/gif_decode.h"
#include "support/session_processes.h"
#include "support/tamrow_program.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace wayland_test;

namespace {

TEST(CompositorGone, TheRecordingIsKeptWhereTheProgramSays)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    testApplication();
    Program program(environment);
    ASSERT_TRUE(program.start()) << program.output().toStdString();
    QElapsedTimer recorded;
    recorded.start();
    ASSERT_EQ(program.command({QStringLiteral("--start"), QStringLiteral("full")}).code, 0)
        << program.output().toStdString();
    // A save goes through once a frame is in; the recording runs on and
    // stays unsaved.
    const QString probe = program.file(QStringLiteral("probe.gif"));
    ASSERT_TRUE(pumpUntil([&] {
        return program.command({QStringLiteral("--save"), probe}).code == 0;
    })) << program.output().toStdString();

    ASSERT_TRUE(endSessionProcess(sessionProcess(QStringLiteral("sway"))));
    ASSERT_TRUE(pumpUntil([&] { return !program.running(); })) << "the program outlived its compositor";
    const qint64 recordedCs = recorded.elapsed() / 10;
    EXPECT_GE(program.exitCode(), 0) << "it crashed";
    const QString output = program.output();
    EXPECT_TRUE(output.contains(QStringLiteral("The Wayland connection broke"))) << output.toStdString();
    expectCleanOutput(output);

    const QRegularExpressionMatch said =
        QRegularExpression(QStringLiteral("Tamrow: 桌面连接已断开,录制已保存到 (.+)\n")).match(output);
    ASSERT_TRUE(said.hasMatch()) << output.toStdString();
    const QString kept = said.captured(1);
    QString error;
    const std::optional<testgif::DecodedGif> gif = testgif::decodeGifFile(kept, &error);
    ASSERT_TRUE(gif) << kept.toStdString() << ": " << error.toStdString();
    EXPECT_GT(gif->frames.size(), 0u);
    qint64 delaysCs = 0;
    for (const testgif::DecodedFrame& frame : gif->frames)
        delaysCs += frame.delayCs;
    EXPECT_LE(delaysCs, recordedCs);

    QFile note(program.setting(QStringLiteral("kovripRescued")));
    ASSERT_TRUE(note.open(QIODevice::ReadOnly));
    EXPECT_EQ(note.readAll(), kept.toUtf8() + '\n');
}

} // namespace

// The compositor going away in the middle of a recording. Qt 6.4's Wayland
// plugin ends its process then ("The Wayland connection broke"), before any
// code of ours runs: the program cannot keep the recording, but it must end
// as that says, by its exit, not by a crash or a sanitizer's report.
// This test itself runs off the compositor (offscreen), which would end it
// the same way. The session's compositor is gone afterwards: this program
// holds no other test.
#include "support/app_fixture.h"
#include "support/cast_support.h"
#include "support/session_processes.h"
#include "support/tamrow_program.h"

#include <gtest/gtest.h>

using namespace wayland_test;

namespace {

TEST(CompositorGone, TheProgramEndsByItsExitAndSaysWhy)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    testApplication();
    Program program(environment);
    ASSERT_TRUE(program.start()) << program.output().toStdString();
    ASSERT_EQ(program.command({QStringLiteral("--start"), QStringLiteral("full")}).code, 0)
        << program.output().toStdString();

    ASSERT_TRUE(endSessionProcess(sessionProcess(QStringLiteral("sway"))));
    ASSERT_TRUE(pumpUntil([&] { return !program.running(); })) << "the program outlived its compositor";
    EXPECT_GE(program.exitCode(), 0) << "it crashed";
    const QString output = program.output();
    EXPECT_TRUE(output.contains(QStringLiteral("The Wayland connection broke"))) << output.toStdString();
    expectCleanOutput(output);
}

} // namespace

/*
 * Runs argument lists through readCommandLine and checks the outcome it returns: whether the
 * program should go on to run, its exit code, and the text meant for output or error. In the cases
 * given, only a bare program name runs. Version and help requests stop with code 0 and fill the
 * output, while unknown options and stray arguments stop with code 2 and fill the error.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace {

struct CommandLineCase {
    const char* name;
    QStringList arguments;
    bool run;
    int exitCode;
    const char* outputHas; // empty: no output
    const char* errorHas;  // empty: no error
};

class CommandLineTable : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTable, GivesTheOutcome)
{
    const CommandLineCase& c = GetParam();
    const CommandLineOutcome outcome = readCommandLine(c.arguments);
    EXPECT_EQ(outcome.run, c.run);
    EXPECT_EQ(outcome.exitCode, c.exitCode);
    // An empty expectation demands silence, while a non-empty one need only occur somewhere in the
    // text, so "--version" may stand anywhere in the help.
    if (*c.outputHas)
        EXPECT_TRUE(outcome.output.contains(QString::fromUtf8(c.outputHas))) << outcome.output.toStdString();
    else
        EXPECT_TRUE(outcome.output.isEmpty()) << outcome.output.toStdString();
    if (*c.errorHas)
        EXPECT_TRUE(outcome.error.contains(QString::fromUtf8(c.errorHas))) << outcome.error.toStdString();
    else
        EXPECT_TRUE(outcome.error.isEmpty()) << outcome.error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTable,
    ::testing::Values(CommandLineCase{"None", {"/usr/bin/tamrow"}, true, 0, "", ""},
                      CommandLineCase{
                          "Version", {"/usr/bin/tamrow", "--version"}, false, 0, "tamrow " TAMROW_VERSION "\n", ""},
                      CommandLineCase{"VersionShort", {"tamrow", "-v"}, false, 0, "tamrow " TAMROW_VERSION, ""},
                      CommandLineCase{"Help", {"tamrow", "--help"}, false, 0, "--version", ""},
                      CommandLineCase{"HelpShort", {"tamrow", "-h"}, false, 0, "Usage: tamrow", ""},
                      CommandLineCase{"UnknownOption", {"tamrow", "--frobnicate"}, false, 2, "", "frobnicate"},
                      CommandLineCase{"UnknownShortOption", {"tamrow", "-x"}, false, 2, "", "Try 'tamrow --help'"},
                      CommandLineCase{"StrayArgument", {"tamrow", "clip.gif"}, false, 2, "", "clip.gif"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

#include "app/command_line.h"

#include <QDir>
#include <QFileInfo>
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
    EXPECT_FALSE(outcome.request) << "a request besides the outcome";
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
    ::testing::Values(
        CommandLineCase{"None", {"/usr/bin/tamrow"}, true, 0, "", ""},
        CommandLineCase{"Version", {"/usr/bin/tamrow", "--version"}, false, 0, "tamrow " TAMROW_VERSION "\n", ""},
        CommandLineCase{"VersionShort", {"tamrow", "-v"}, false, 0, "tamrow " TAMROW_VERSION, ""},
        CommandLineCase{"Help", {"tamrow", "--help"}, false, 0, "--version", ""},
        CommandLineCase{"HelpShort", {"tamrow", "-h"}, false, 0, "用法: tamrow", ""},
        CommandLineCase{"HelpListsTheCommands", {"tamrow", "--help"}, false, 0, "--save FILE", ""},
        CommandLineCase{"HelpBeforeACommand", {"tamrow", "--stop", "--help"}, false, 0, "--start [full|X,Y,W,H]", ""},
        // Every wrong command line: exit code 2, what is wrong, then the usage.
        CommandLineCase{"UnknownOption", {"tamrow", "--frobnicate"}, false, 2, "", "未知选项 '--frobnicate'"},
        CommandLineCase{"UnknownShortOption", {"tamrow", "-x"}, false, 2, "", "用法: tamrow"},
        CommandLineCase{"StrayArgument", {"tamrow", "clip.gif"}, false, 2, "", "多余的参数 'clip.gif'"},
        CommandLineCase{"ArgumentAfterTheArea", {"tamrow", "--start", "full", "x"}, false, 2, "", "'x'"},
        CommandLineCase{"ZeroWidth", {"tamrow", "--start", "0,0,0,10"}, false, 2, "", "区域 '0,0,0,10'"},
        CommandLineCase{"ZeroHeight", {"tamrow", "--start=5,5,10,0"}, false, 2, "", "区域 '5,5,10,0'"},
        CommandLineCase{"ThreeNumbers", {"tamrow", "--start", "1,2,3"}, false, 2, "", "区域 '1,2,3'"},
        CommandLineCase{"NotANumber", {"tamrow", "--toggle", "1,2,x,4"}, false, 2, "", "区域 '1,2,x,4'"},
        CommandLineCase{"NegativeSize", {"tamrow", "--start=1,2,-3,4"}, false, 2, "", "区域 '1,2,-3,4'"},
        CommandLineCase{"EmptyArea", {"tamrow", "--start="}, false, 2, "", "区域 ''"},
        // A negative left edge reads as an option unless given with "=".
        CommandLineCase{"NegativeLeftAsNextArgument", {"tamrow", "--start", "-5,0,10,10"}, false, 2, "", "未知选项"},
        CommandLineCase{"SaveWithoutFile", {"tamrow", "--save"}, false, 2, "", "--save 需要文件名"},
        CommandLineCase{"SaveWithEmptyFile", {"tamrow", "--save="}, false, 2, "", "--save 需要文件名"},
        CommandLineCase{"TwoCommands", {"tamrow", "--stop", "--preview"}, false, 2, "", "一次只能给一个命令"},
        CommandLineCase{"ValueToAFlag", {"tamrow", "--stop=now"}, false, 2, "", "'--stop' 不带值"}),
    [](const auto& test) { return std::string(test.param.name); });

struct RequestCase {
    const char* name;
    QStringList arguments;
    ControlRequest request;
};

class RequestTable : public ::testing::TestWithParam<RequestCase> {};

TEST_P(RequestTable, GivesTheRequest)
{
    const RequestCase& c = GetParam();
    const CommandLineOutcome outcome = readCommandLine(c.arguments);
    EXPECT_FALSE(outcome.run);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_TRUE(outcome.error.isEmpty()) << outcome.error.toStdString();
    ASSERT_TRUE(outcome.request);
    EXPECT_TRUE(*outcome.request == c.request) << outcome.request->file.toStdString();
}

ControlRequest request(ControlCommand command, std::optional<CaptureRect> area = std::nullopt, QString file = {})
{
    return ControlRequest{command, area, std::move(file)};
}

INSTANTIATE_TEST_SUITE_P(
    Commands, RequestTable,
    ::testing::Values(
        RequestCase{"Start", {"tamrow", "--start"}, request(ControlCommand::Start)},
        RequestCase{"StartFull", {"tamrow", "--start", "full"}, request(ControlCommand::Start)},
        RequestCase{"StartRectangle",
                    {"tamrow", "--start", "10,20,300,200"},
                    request(ControlCommand::Start, CaptureRect{10, 20, 310, 220})},
        RequestCase{"StartNegativeLeftWithEquals",
                    {"tamrow", "--start=-1920,0,100,50"},
                    request(ControlCommand::Start, CaptureRect{-1920, 0, -1820, 50})},
        RequestCase{"Stop", {"tamrow", "--stop"}, request(ControlCommand::Stop)},
        RequestCase{"Toggle", {"tamrow", "--toggle"}, request(ControlCommand::Toggle)},
        RequestCase{"ToggleRectangle",
                    {"tamrow", "--toggle", "0,0,1,1"},
                    request(ControlCommand::Toggle, CaptureRect{0, 0, 1, 1})},
        RequestCase{"Preview", {"tamrow", "--preview"}, request(ControlCommand::Preview)},
        RequestCase{"Pause", {"tamrow", "--pause"}, request(ControlCommand::Pause)},
        RequestCase{"SaveAbsolute",
                    {"tamrow", "--save", "/tmp/a b.gif"},
                    request(ControlCommand::Save, std::nullopt, QFileInfo("/tmp/a b.gif").absoluteFilePath())},
        RequestCase{"SaveWithEquals",
                    {"tamrow", "--save=/tmp/x.gif"},
                    request(ControlCommand::Save, std::nullopt, QFileInfo("/tmp/x.gif").absoluteFilePath())},
        // Made absolute here: the running program has a folder of its own
        // (and on Windows "/tmp" is on the current drive).
        RequestCase{"SaveRelative",
                    {"tamrow", "--save", "out/clip.gif"},
                    request(ControlCommand::Save, std::nullopt, QDir::current().absoluteFilePath("out/clip.gif"))},
        RequestCase{"SaveNameLikeAnOption",
                    {"tamrow", "--save", "-clip.gif"},
                    request(ControlCommand::Save, std::nullopt, QDir::current().absoluteFilePath("-clip.gif"))}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace

/*
 * Pins down how readCommandLine turns an argument list into one of two kinds of result, using two
 * tables of rows. The first table covers outcomes that carry no request: starting the program,
 * printing version or help text, or failing with exit code 2. The second covers commands, where
 * the outcome must hold a ControlRequest equal to one built by hand through the helpers request,
 * editedSave and edit. Both tables feed a single test body through googletest's parameters, so a
 * new case is a new row and needs no new code.
 */
#include "app/command_line.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// One row of the first table. The text members are plain pointers, which stay valid when
// googletest copies the row because the rows give string literals.
struct CommandLineCase {
    const char* name;
    // Starts with the program's own name, as argv does, so the first real argument is the second
    // entry. Rows give it both as a full path and as a bare name.
    QStringList arguments;
    // True only in the row without arguments; version, help and every wrong command line end
    // without running.
    bool run;
    int exitCode;
    const char* outputHas; // empty: no output
    const char* errorHas;  // empty: no error
};

// A fixture is tied to one parameter type, so the two kinds of row need a fixture each.
class CommandLineTable : public ::testing::TestWithParam<CommandLineCase> {};

// Runs one row. The texts are matched as substrings, so a row can name just the part that matters
// to it: UnknownOption looks for the message, UnknownShortOption for the usage in that same error
// text.
TEST_P(CommandLineTable, GivesTheOutcome)
{
    const CommandLineCase& c = GetParam();
    const CommandLineOutcome outcome = readCommandLine(c.arguments);
    EXPECT_EQ(outcome.run, c.run);
    EXPECT_EQ(outcome.exitCode, c.exitCode);
    // Keeps the two tables apart: a refused line such as "--start 0,0,0,10" must not also hand
    // over a start request.
    EXPECT_FALSE(outcome.request) << "a request besides the outcome";
    // Looks at the first character, so a row that expects no text must give "" and not a null
    // pointer. An empty text demands empty output; it is not a substring that would match
    // anything.
    if (*c.outputHas)
        EXPECT_TRUE(outcome.output.contains(QString::fromUtf8(c.outputHas))) << outcome.output.toStdString();
    else
        EXPECT_TRUE(outcome.output.isEmpty()) << outcome.output.toStdString();
    if (*c.errorHas)
        EXPECT_TRUE(outcome.error.contains(QString::fromUtf8(c.errorHas))) << outcome.error.toStdString();
    else
        EXPECT_TRUE(outcome.error.isEmpty()) << outcome.error.toStdString();
}

// Rows are built positionally: name, arguments, run, exit code, output, error. The last argument
// makes the row's name part of the test's name, so names must be unique and hold only letters,
// digits or underscores. HelpBeforeACommand shows that help wins over a command given earlier on
// the line. TrimBackwards has two values that are valid one by one, 5 and 2, and fails only when
// they are taken together.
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
        CommandLineCase{"ValueToAFlag", {"tamrow", "--stop=now"}, false, 2, "", "'--stop' 不带值"},
        // The save's edits: only with a save, each value checked here.
        CommandLineCase{"EditWithoutSave", {"tamrow", "--stop", "--from", "1"}, false, 2, "", "只用于 --save"},
        CommandLineCase{"EditAlone", {"tamrow", "--scale", "50"}, false, 2, "", "只用于 --save"},
        CommandLineCase{"EditWithoutValue", {"tamrow", "--save", "a.gif", "--from"}, false, 2, "", "'--from' 需要值"},
        CommandLineCase{"SecondsNotANumber", {"tamrow", "--save", "a.gif", "--to", "1m"}, false, 2, "", "--to '1m'"},
        CommandLineCase{"NegativeSeconds", {"tamrow", "--save", "a.gif", "--from=-1"}, false, 2, "", "--from '-1'"},
        CommandLineCase{"TrimBackwards",
                        {"tamrow", "--save", "a.gif", "--from", "5", "--to", "2"},
                        false,
                        2,
                        "",
                        "剪辑后什么也不剩"},
        CommandLineCase{"CutBackwards", {"tamrow", "--save", "a.gif", "--cut", "3-1"}, false, 2, "", "--cut '3-1'"},
        CommandLineCase{"CutOneEnd", {"tamrow", "--save", "a.gif", "--cut", "3"}, false, 2, "", "--cut '3'"},
        CommandLineCase{
            "CropThreeNumbers", {"tamrow", "--save", "a.gif", "--crop", "1,2,3"}, false, 2, "", "--crop '1,2,3'"},
        CommandLineCase{
            "ScaleNotOffered", {"tamrow", "--save", "a.gif", "--scale", "60"}, false, 2, "", "--scale '60'"},
        CommandLineCase{
            "UnknownQuality", {"tamrow", "--save", "a.gif", "--quality", "best"}, false, 2, "", "未知的质量 'best'"},
        CommandLineCase{
            "ZeroBytes", {"tamrow", "--save", "a.gif", "--max-bytes", "0"}, false, 2, "", "--max-bytes '0'"},
        CommandLineCase{
            "BytesWithUnit", {"tamrow", "--save", "a.gif", "--max-bytes", "10MB"}, false, 2, "", "--max-bytes '10MB'"}),
    [](const auto& test) { return std::string(test.param.name); });

// One row of the second table. The whole expected request is given, so a field the row does not
// mention is still compared, at its default.
struct RequestCase {
    const char* name;
    QStringList arguments;
    ControlRequest request;
};

class RequestTable : public ::testing::TestWithParam<RequestCase> {};

// A command must not start the program here: run stays false with exit code 0, and the request is
// the result.
TEST_P(RequestTable, GivesTheRequest)
{
    const RequestCase& c = GetParam();
    const CommandLineOutcome outcome = readCommandLine(c.arguments);
    EXPECT_FALSE(outcome.run);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_TRUE(outcome.error.isEmpty()) << outcome.error.toStdString();
    // Has to be an ASSERT: the next line dereferences the request, which is undefined when there
    // is none.
    ASSERT_TRUE(outcome.request);
    // Compared as a bool, so a failure prints only the file name. When the names agree, look for
    // the difference in the command, the area or the edit.
    EXPECT_TRUE(*outcome.request == c.request) << outcome.request->file.toStdString();
}

// Leaves the edit at its default, which is what a save without edit options must equal. No area
// stands for both "--start" and "--start full".
ControlRequest request(ControlCommand command, std::optional<CaptureRect> area = std::nullopt, QString file = {})
{
    return ControlRequest{command, area, std::move(file)};
}

// Makes the path absolute in the same way as the plain save rows, so that "/tmp/t.gif" also
// matches on a system where that path lacks a drive.
ControlRequest editedSave(const char* file, gif::GifEdit edit)
{
    ControlRequest r =
        request(ControlCommand::Save, std::nullopt, QFileInfo(QString::fromUtf8(file)).absoluteFilePath());
    r.edit = std::move(edit);
    return r;
}

// The defaults are what the parser must give for options left out: scale 100, quality 0, byte
// limit 0. Start and end have no default here; rows without a trim pass 0 and -1. Quality 0 is
// also what "exact" gives, while "medium" gives 2.
gif::GifEdit edit(int fromCs, int toCs, std::vector<gif::TimeSpan> cuts = {}, QRect crop = {}, int scale = 100,
                  int quality = 0, std::int64_t maxBytes = 0)
{
    // Filled by position, and several neighbours are plain integers, so a changed member order in
    // GifEdit could compile and still mix up values such as scale and quality.
    return gif::GifEdit{fromCs, toCs, std::move(cuts), crop, scale, quality, maxBytes};
}

// An area is typed as left, top, width, height but expected as edges: "10,20,300,200" becomes 10,
// 20, 310, 220, and "-1920,0,100,50" ends at -1920 + 100 = -1820. A crop typed with the same
// numbers keeps width and height, as QRect takes them. The expected paths are worked out when
// googletest registers the rows, before any test runs, so a test that changes the current folder
// and leaves it changed would break the relative ones.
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
                    request(ControlCommand::Save, std::nullopt, QDir::current().absoluteFilePath("-clip.gif"))},
        // Seconds in hundredths; cuts in the order given; the options in
        // any order around the save.
        RequestCase{"SaveTrimmed",
                    {"tamrow", "--from", "1.5", "--save", "/tmp/t.gif", "--to=12.25"},
                    editedSave("/tmp/t.gif", edit(150, 1225))},
        RequestCase{"SaveWithCuts",
                    {"tamrow", "--save", "/tmp/t.gif", "--cut", "4-5.5", "--cut=1-2"},
                    editedSave("/tmp/t.gif", edit(0, -1, {{400, 550}, {100, 200}}))},
        RequestCase{"SaveCroppedScaled",
                    {"tamrow", "--save", "/tmp/t.gif", "--crop", "10,20,300,200", "--scale", "33"},
                    editedSave("/tmp/t.gif", edit(0, -1, {}, QRect(10, 20, 300, 200), 33))},
        // A crop of no size is the program's to refuse, with its reason.
        RequestCase{"SaveCropOfNoSize",
                    {"tamrow", "--save", "/tmp/t.gif", "--crop", "10,20,0,0"},
                    editedSave("/tmp/t.gif", edit(0, -1, {}, QRect(10, 20, 0, 1)))},
        RequestCase{"SaveQualityAndLimit",
                    {"tamrow", "--save", "/tmp/t.gif", "--quality", "medium", "--max-bytes", "10000000"},
                    editedSave("/tmp/t.gif", edit(0, -1, {}, {}, 100, 2, 10'000'000))},
        RequestCase{"SaveExact",
                    {"tamrow", "--save", "/tmp/t.gif", "--quality", "exact"},
                    editedSave("/tmp/t.gif", edit(0, -1))}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace

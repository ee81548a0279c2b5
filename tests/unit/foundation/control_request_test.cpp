// The request and answer lines of the command line's channel: each request
// read back as it was sent, one line whatever its text holds, and a line of
// another version or shape refused with what was wrong.
#include "app/control_request.h"

#include <gtest/gtest.h>

namespace {

// The requests cover each command with and without its optional parts: an area, a file name, a
// number and a set of edits. The default GifEdit{} has its own entry because edits that change
// nothing must still read back as present, not as a plain save.
TEST(ControlLines, RequestsAndAnswersReadBackAsSent)
{
    const std::vector<ControlRequest> requests = {
        {ControlCommand::Start, std::nullopt, {}},
        {ControlCommand::Start, CaptureRect{-1920, -10, -1820, 40}, {}},
        {ControlCommand::Toggle, CaptureRect{0, 0, 1, 1}, {}},
        {ControlCommand::Stop, std::nullopt, {}},
        {ControlCommand::Preview, std::nullopt, {}},
        {ControlCommand::Pause, std::nullopt, {}},
        {ControlCommand::Save, std::nullopt, QStringLiteral("/tmp/录制\n\"a\\b\".gif")},
        {ControlCommand::Stop, std::nullopt, {}, 1'798'000'000'123},
        {ControlCommand::Save, std::nullopt, QStringLiteral("/tmp/a.gif"), 0,
         gif::GifEdit{150, 1225, {{400, 550}, {100, 200}}, QRect(10, 20, 300, 200), 33, 3, 10'000'000'000}},
        {ControlCommand::Save, std::nullopt, QStringLiteral("/tmp/a.gif"), 0, gif::GifEdit{}},
    };
    for (const ControlRequest& request : requests) {
        const QByteArray line = control::encodeRequest(request);
        ASSERT_TRUE(line.endsWith('\n'));
        // Lines are what separates messages on the channel, so the line break inside the Save path
        // must travel escaped. A raw one would make the count 2 and cut the request in half for
        // the reader.
        EXPECT_EQ(line.count('\n'), 1) << line.toStdString();
        QString error;
        // The decoder takes a line without its terminator, hence the last byte is dropped before
        // reading back.
        const std::optional<ControlRequest> read = control::decodeRequest(line.chopped(1), &error);
        // Stops the test here, since dereferencing an empty optional below would be undefined.
        ASSERT_TRUE(read) << error.toStdString();
        EXPECT_EQ(*read, request) << line.toStdString();
    }
    for (const ControlAnswer& answer : {ControlAnswer{true, QStringLiteral("开始录制!")},
                                        ControlAnswer{false, QStringLiteral("保存失败: /x\ny.gif: 无法写入")}}) {
        const QByteArray line = control::encodeAnswer(answer);
        // The second answer's text contains a line break of its own, so a count of 1 shows it was
        // escaped as well.
        EXPECT_EQ(line.count('\n'), 1) << line.toStdString();
        EXPECT_EQ(control::decodeAnswer(line.chopped(1)), answer);
    }
}

TEST(ControlLines, LinesOfAnotherVersionOrShapeAreRefused)
{
    // Most entries break one rule: no version, a version other than 1, an unknown command, a
    // missing or empty file, an area without its height or with a fraction or a string as x. In
    // the far-edge case 2147483000 + 1000 = 2147484000, which is 353 more than a 32-bit int holds.
    // Valid JSON that is not an object, such as [1,2], is refused too.
    const std::vector<const char*> requests = {
        "",
        "show",
        "{\"command\":\"stop\"}",
        "{\"tamrow\":2,\"command\":\"stop\"}",
        "{\"tamrow\":1,\"command\":\"rewind\"}",
        "{\"tamrow\":1,\"command\":\"save\"}",
        "{\"tamrow\":1,\"command\":\"save\",\"file\":\"\"}",
        "{\"tamrow\":1,\"command\":\"start\",\"area\":{\"x\":0,\"y\":0,\"width\":10}}",
        "{\"tamrow\":1,\"command\":\"start\",\"area\":{\"x\":0.5,\"y\":0,\"width\":10,\"height\":10}}",
        "{\"tamrow\":1,\"command\":\"start\",\"area\":{\"x\":\"0\",\"y\":0,\"width\":10,\"height\":10}}",
        // The far edge beyond what an integer holds.
        "{\"tamrow\":1,\"command\":\"start\",\"area\":{\"x\":2147483000,\"y\":0,\"width\":1000,\"height\":10}}",
        "[1,2]",
        // A save with edits without them, or with edits of the wrong shape.
        "{\"tamrow\":1,\"command\":\"saveEdited\",\"file\":\"/a.gif\"}",
        "{\"tamrow\":1,\"command\":\"saveEdited\",\"file\":\"/a.gif\",\"edit\":{\"from\":0}}",
        "{\"tamrow\":1,\"command\":\"saveEdited\",\"file\":\"/a.gif\",\"edit\":{\"from\":0,\"to\":-1,"
        "\"scale\":100,\"quality\":0,\"maxBytes\":0,\"cuts\":[[1]]}}",
        "{\"tamrow\":1,\"command\":\"saveEdited\",\"file\":\"/a.gif\",\"edit\":{\"from\":0,\"to\":-1,"
        "\"scale\":100,\"quality\":0,\"maxBytes\":0,\"crop\":[1,2,3]}}",
    };
    for (const char* line : requests) {
        // Fresh for each line, so a message left by an earlier refusal cannot satisfy the check on
        // the prefix.
        QString error;
        EXPECT_FALSE(control::decodeRequest(QByteArray(line), &error)) << line;
        EXPECT_TRUE(error.startsWith(QStringLiteral("无法识别的请求"))) << line << " " << error.toStdString();
    }
    // Answers are refused without an error text. "ok" has to be a real boolean: the string "yes"
    // and a missing field both fail, and so does another version even when "ok" is true.
    for (const char* line : {"", "{\"tamrow\":2,\"ok\":true}", "{\"tamrow\":1,\"ok\":\"yes\"}", "{\"tamrow\":1}"})
        EXPECT_FALSE(control::decodeAnswer(QByteArray(line))) << line;
}

} // namespace

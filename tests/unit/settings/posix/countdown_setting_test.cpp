// The countdown's seconds as the settings keep them: config.ini's [录制]
// section after the others, read at start-up (a value out of the range or
// garbage is ignored and 0 used, the file left as it is), and the settings window's
// spin box that changes them at once.
#include "settings_fixture.h"

#include <gtest/gtest.h>

namespace {

using CountdownSettingTest = SettingsFixture;

TEST_F(CountdownSettingTest, ValuesOutOfTheRangeAndGarbageFromTheFileGiveNone)
{
    const struct {
        const char* value;
        int seconds;
    } cases[] = {
        {"0", 0}, {"2", 2},   {"10", 10}, {" 7 ", 7}, {"11", 0},  {"99999999999", 0}, {"-1", 0}, {"-99999999999", 0},
        {"", 0},  {"abc", 0}, {"3秒", 0}, {"2.5", 0}, {"0x5", 0}, {"\"4\"", 4},
    };
    for (const auto& c : cases) {
        const QStringList file = {"[录制]", QStringLiteral("倒计时=") + QString::fromUtf8(c.value)};
        restartWith(file);
        EXPECT_EQ(s().countdown.seconds, c.seconds) << c.value;
        // The file keeps what it held until a save.
        EXPECT_EQ(config(), gbkLines(file)) << c.value;
        withSettings([&](SettingsWindow& w) { EXPECT_EQ(w.调节框_倒计时->value(), c.seconds) << c.value; });
        EXPECT_EQ(s().countdown.seconds, c.seconds) << c.value;
    }
    // No file, or no such key: none.
    restartWith({"[嵌入水印]"});
    EXPECT_EQ(s().countdown.seconds, 0);
}

TEST_F(CountdownSettingTest, TheSpinBoxTakesEffectAtOnceAndOkKeepsItInItsSection)
{
    withSettings([&](SettingsWindow& w) {
        EXPECT_EQ(w.调节框_倒计时->minimum(), 0);
        EXPECT_EQ(w.调节框_倒计时->maximum(), 10);
        w.调节框_倒计时->setValue(4);
        EXPECT_EQ(s().countdown.seconds, 4);
        w.调节框_倒计时->stepBy(20);
        EXPECT_EQ(s().countdown.seconds, 10);
    });
    // Closed without OK: in effect for this run, not in the file.
    EXPECT_EQ(s().countdown.seconds, 10);
    EXPECT_TRUE(config().isEmpty());

    withSettings([&](SettingsWindow& w) {
        EXPECT_EQ(w.调节框_倒计时->value(), 10);
        w.调节框_倒计时->setValue(2);
        w.按钮_确定->click();
    });
    restart();
    EXPECT_EQ(s().countdown.seconds, 2);
}

TEST_F(CountdownSettingTest, AnExistingFileGetsTheSectionAtItsEndAndKeepsItsPlaceAfterwards)
{
    restartWith({"[嵌入水印]", "选择框_文字.选中=真", "[自动停止]", "编辑框_总帧数.内容=9", "[other]", "x=1"});
    withSettings([&](SettingsWindow& w) {
        w.调节框_倒计时->setValue(5);
        w.按钮_确定->click();
    });
    QStringList lines = QString(QStringDecoder("GBK").decode(config())).split(QStringLiteral("\r\n"));
    lines.removeAll(QString());
    // After every section the file had, only the hot keys' section after it.
    const qsizetype at = lines.indexOf(QStringLiteral("[录制]"));
    ASSERT_GT(at, lines.indexOf(QStringLiteral("[other]")));
    EXPECT_EQ(lines.value(at + 1), QStringLiteral("倒计时=5"));
    EXPECT_EQ(lines.value(at + 2), QStringLiteral("[热键]"));

    // Written again in the place it has.
    writeConfig({"[录制]", "倒计时=3", "[嵌入水印]"});
    restart();
    withSettings([&](SettingsWindow& w) {
        w.调节框_倒计时->setValue(6);
        w.按钮_确定->click();
    });
    lines = QString(QStringDecoder("GBK").decode(config())).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.mid(0, 3), (QStringList{"[录制]", "倒计时=6", "[嵌入水印]"}));
}

} // namespace

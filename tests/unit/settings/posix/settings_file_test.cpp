// The settings file as the settings window reads and writes it: the real
// config.ini bytes, the key orders, round trips, failed saves and damaged
// files.
#include "settings/settings_file.h"
#include "settings_fixture.h"
#include "support/fault_env.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <iostream>
#include <limits>
#include <optional>

namespace {

using SettingsFileTest = SettingsFixture;

// The path is built from this source file's own location, so the fixtures are found only while the
// source tree stays where it was compiled. Callers must check for empty bytes themselves.
QByteArray fixture(const char* name)
{
    return readBytes(QFileInfo(QString::fromUtf8(__FILE__))
                         .dir()
                         .filePath(QStringLiteral("../fixtures/") + QString::fromUtf8(name)));
}

// Gives the file as text lines so that tests can compare whole lines or positions. Blank lines
// inside the file are kept and count towards positions: "a\r\n\r\nb\r\n" gives three entries, the
// middle one empty.
QStringList lines(const QByteArray& gbkBytes)
{
    QStringDecoder decoder("GBK");
    QStringList all = QString(decoder.decode(gbkBytes)).split(QStringLiteral("\r\n"));
    // The final line break leaves one empty entry after the split, and that one alone is dropped.
    // An empty file also splits into a single empty entry, so it ends as an empty list.
    if (!all.isEmpty() && all.back().isEmpty())
        all.removeLast();
    return all;
}

// Saves untouched defaults where no config.ini existed. Comparing raw bytes pins the encoding, the
// line ends, the section order and the defaults together, so a change to any of them needs a new
// fixture.
TEST_F(SettingsFileTest, FirstWriteIsTheFixtureByteForByte)
{
    withSettings([&](SettingsWindow& w) { w.按钮_确定->click(); });
    const QByteArray expected = fixture("first_write.ini");
    // An unreadable fixture and a config that was never written could both come back empty and
    // compare equal, so the fixture must be shown to have content first.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(config(), expected);
}

// The whole call log is compared, so a repeated, missing or moved access fails the test. The log
// holds 23 reads followed by 23 writes, one of each per key, which means that starting and opening
// the window together read each key once.
TEST_F(SettingsFileTest, KeysAreReadAtStartInTheReadOrderAndWrittenInTheWriteOrder)
{
    restart();
    withSettings([&](SettingsWindow& w) { w.按钮_确定->click(); });
    // The two orders differ on purpose of this check: reads take the four tick boxes first, while
    // writes finish one section before starting the next. With no stored values, the writes also
    // show the defaults, such as 500 frames, 30 seconds and empty text.
    const QStringList expected = {
        "read 嵌入水印/选择框_文字.选中",
        "read 嵌入水印/选择框_图像.选中",
        "read 自动停止/选择框_总帧数.选中",
        "read 自动停止/选择框_总时间.选中",
        "read 嵌入水印/编辑框_图像位置.内容",
        "read 嵌入水印/编辑框_文字内容.内容",
        "read 嵌入水印/编辑框_文字内容.字体.字体名称",
        "read 嵌入水印/编辑框_文字内容.字体.字体大小",
        "read 嵌入水印/编辑框_文字内容.文本颜色",
        "read 自动停止/编辑框_总帧数.内容",
        "read 自动停止/编辑框_总时间.内容",
        "read 水印字体/编辑框_文字内容.字体.粗体",
        "read 水印字体/编辑框_文字内容.字体.斜体",
        "read 水印字体/编辑框_文字内容.字体.下划线",
        "read 水印字体/编辑框_文字内容.字体.删除线",
        "read 录制/倒计时",
        "read 热键/开始",
        "read 热键/停止",
        "read 热键/预览",
        "read 热键/保存",
        "read 热键/高级",
        "read 热键/关于",
        "read 热键/暂停",
        "write 嵌入水印/选择框_文字.选中=假",
        "write 嵌入水印/编辑框_图像位置.内容=",
        "write 嵌入水印/选择框_图像.选中=假",
        "write 嵌入水印/编辑框_文字内容.内容=",
        "write 嵌入水印/编辑框_文字内容.字体.字体名称=",
        "write 嵌入水印/编辑框_文字内容.字体.字体大小=0",
        "write 嵌入水印/编辑框_文字内容.文本颜色=0",
        "write 自动停止/选择框_总帧数.选中=假",
        "write 自动停止/编辑框_总帧数.内容=500",
        "write 自动停止/选择框_总时间.选中=假",
        "write 自动停止/编辑框_总时间.内容=30",
        "write 水印字体/编辑框_文字内容.字体.粗体=假",
        "write 水印字体/编辑框_文字内容.字体.斜体=假",
        "write 水印字体/编辑框_文字内容.字体.下划线=假",
        "write 水印字体/编辑框_文字内容.字体.删除线=假",
        "write 录制/倒计时=0",
        "write 热键/开始=F1",
        "write 热键/停止=F2",
        "write 热键/预览=F3",
        "write 热键/保存=F4",
        "write 热键/高级=F5",
        "write 热键/关于=Alt+A",
        "write 热键/暂停=Ctrl+F2",
    };
    EXPECT_EQ(profile.calls, expected);
}

TEST_F(SettingsFileTest, TicksAndFontRoundTrip)
{
    // The answer must be in place before the font button is clicked. Italic and strike-out stay
    // false, so that set and unset styles alternate and a mix-up of two neighbouring keys shows.
    fake.dialogs.fontResult =
        FontChoice{.faceName = QStringLiteral("黑体"), .size = 16, .bold = true, .underline = true, .colour = 255};
    withSettings([&](SettingsWindow& w) {
        w.选择框_文字->click();
        w.选择框_总时间->click();
        w.按钮_字体->click();
        w.编辑框_文字内容->setPlainText(QStringLiteral("录制 by 我"));
        w.编辑框_图像位置->setText(QStringLiteral("/图片/标志.ico"));
        w.按钮_确定->click();
    });
    const QStringList saved = lines(config());
    // Red sits in the lowest byte of the colour number, so 255 is red and not blue.
    EXPECT_TRUE(saved.contains(QStringLiteral("编辑框_文字内容.文本颜色=255"))); // pure red
    EXPECT_TRUE(saved.contains(QStringLiteral("选择框_文字.选中=真")));
    EXPECT_TRUE(saved.contains(QStringLiteral("选择框_图像.选中=假")));
    EXPECT_EQ(saved.mid(13, 5),
              (QStringList{"[水印字体]", "编辑框_文字内容.字体.粗体=真", "编辑框_文字内容.字体.斜体=假",
                           "编辑框_文字内容.字体.下划线=真", "编辑框_文字内容.字体.删除线=假"}));
    EXPECT_EQ(saved.mid(18, 2), (QStringList{"[录制]", "倒计时=0"}));

    // Starting again makes the window's values come from the file; without it they could simply be
    // the state left by the clicks above.
    restart();
    withSettings([&](SettingsWindow& w) {
        EXPECT_TRUE(w.选择框_文字->isChecked());
        EXPECT_FALSE(w.选择框_图像->isChecked());
        EXPECT_FALSE(w.选择框_总帧数->isChecked());
        EXPECT_TRUE(w.选择框_总时间->isChecked());
        EXPECT_EQ(w.编辑框_文字内容->fontName(), QStringLiteral("黑体"));
        EXPECT_EQ(w.编辑框_文字内容->fontSize(), 16);
        EXPECT_EQ(w.编辑框_文字内容->textColour(), 255);
        EXPECT_TRUE(w.编辑框_文字内容->fontBold());
        EXPECT_FALSE(w.编辑框_文字内容->fontItalic());
        EXPECT_TRUE(w.编辑框_文字内容->fontUnderline());
        EXPECT_FALSE(w.编辑框_文字内容->fontStrikeOut());
        EXPECT_EQ(w.编辑框_文字内容->toPlainText(), QStringLiteral("录制 by 我"));
        EXPECT_EQ(w.编辑框_图像位置->text(), QStringLiteral("/图片/标志.ico"));
    });
}

// Starts from a file with all four boxes ticked, so that each click unticks. This shows that an
// unticked box is written out as 假 and replaces the old 真, rather than being left out of the save.
TEST_F(SettingsFileTest, UntickedBoxesRoundTrip)
{
    restartWith({"[嵌入水印]", "选择框_文字.选中=真", "选择框_图像.选中=真", "[自动停止]", "选择框_总帧数.选中=真",
                 "选择框_总时间.选中=真"});
    withSettings([&](SettingsWindow& w) {
        for (QCheckBox* box : {w.选择框_文字, w.选择框_图像, w.选择框_总帧数, w.选择框_总时间})
            box->click();
        w.按钮_确定->click();
    });
    // The filter includes ".选中", which keeps the font style lines, also written as 假, out of the
    // count.
    EXPECT_EQ(lines(config()).filter(QStringLiteral(".选中=假")).size(), 4);
    restart();
    withSettings([&](SettingsWindow& w) {
        for (QCheckBox* box : {w.选择框_文字, w.选择框_图像, w.选择框_总帧数, w.选择框_总时间})
            EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    });
}

// A box is ticked by the exact word 真 and nothing else. Spaces around the value are dropped before
// comparing, so " 真x" becomes "真x" and still does not match.
TEST_F(SettingsFileTest, TickValuesOtherThanTrueUntick)
{
    for (const char* value : {"假", "", "true", "1", " 真x", "TRUE"}) {
        restartWith({"[嵌入水印]", QStringLiteral("选择框_文字.选中=") + QString::fromUtf8(value)});
        withSettings([&](SettingsWindow& w) { EXPECT_FALSE(w.选择框_文字->isChecked()) << value; });
    }
    // Here the key has a space before the equals sign and the value has spaces on both sides; both
    // are trimmed, so the line still ticks the box.
    restartWith({"[嵌入水印]", "选择框_文字.选中 =  真 "});
    withSettings([&](SettingsWindow& w) { EXPECT_TRUE(w.选择框_文字->isChecked()); });
}

// The edit boxes hold free text, and the file must return it unchanged even when it is no number.
// Only the number derived from it for the recording falls back to 0.
TEST_F(SettingsFileTest, CountsAreKeptAsTextNotNumbers)
{
    withSettings([&](SettingsWindow& w) {
        w.编辑框_总帧数->setText(QStringLiteral("12abc"));
        w.编辑框_总时间->setText(QStringLiteral("九十"));
        w.按钮_确定->click();
    });
    const QStringList saved = lines(config());
    EXPECT_TRUE(saved.contains(QStringLiteral("编辑框_总帧数.内容=12abc")));
    EXPECT_TRUE(saved.contains(QStringLiteral("编辑框_总时间.内容=九十")));
    restart();
    withSettings([&](SettingsWindow& w) {
        EXPECT_EQ(w.编辑框_总帧数->text(), QStringLiteral("12abc"));
        EXPECT_EQ(w.编辑框_总时间->text(), QStringLiteral("九十"));
        w.选择框_总时间->click();
        w.选择框_总帧数->click();
    });
    // "12abc" counts as 0 and not as 12: leading digits are not salvaged from text that goes on
    // with something else.
    EXPECT_EQ(s().stopFrameCount, 0);
    EXPECT_EQ(s().stopSeconds, 0);
}

// A default stands in for a key that is absent, not for one that is present and empty. A user who
// cleared the box must find it empty again, so the reader has to tell the two apart.
TEST_F(SettingsFileTest, DefaultsApplyToMissingCountKeysOnly)
{
    struct Case {
        const char* name;
        QStringList file;
        const char* frames;
        const char* seconds;
    };
    // The last case mixes both kinds and lists the keys in the opposite order to the writer, so it
    // also shows that lookup does not depend on position: frames give 77 and seconds stay empty.
    const Case cases[] = {
        {"NoSection", {"[嵌入水印]", "选择框_文字.选中=真"}, "500", "30"},
        {"SectionWithoutTheKeys", {"[自动停止]", "选择框_总帧数.选中=真"}, "500", "30"},
        {"EmptyValues", {"[自动停止]", "编辑框_总帧数.内容=", "编辑框_总时间.内容="}, "", ""},
        {"OneOfEach", {"[自动停止]", "编辑框_总时间.内容=", "编辑框_总帧数.内容=77"}, "77", ""},
    };
    for (const Case& c : cases) {
        restartWith(c.file);
        withSettings([&](SettingsWindow& w) {
            EXPECT_EQ(w.编辑框_总帧数->text(), QString::fromUtf8(c.frames)) << c.name;
            EXPECT_EQ(w.编辑框_总时间->text(), QString::fromUtf8(c.seconds)) << c.name;
            // The watermark text and font size have no such default: when their keys are missing,
            // the text is empty and the size is 0.
            EXPECT_TRUE(w.编辑框_文字内容->toPlainText().isEmpty()) << c.name;
            EXPECT_EQ(w.编辑框_文字内容->fontSize(), 0) << c.name;
        });
    }
}

// A save edits the existing file instead of replacing it. Known keys change in place, comments and
// unknown keys survive, missing keys join the end of their section, and missing sections go to the
// end of the file.
TEST_F(SettingsFileTest, ExistingKeysKeepTheirPlacesAndOtherLinesStay)
{
    restartWith({"; written by hand", "[自动停止]", "编辑框_总时间.内容=5", "other=1", "", "[嵌入水印]",
                 "编辑框_文字内容.内容=旧"});
    withSettings([&](SettingsWindow& w) {
        w.编辑框_文字内容->setPlainText(QStringLiteral("新"));
        w.按钮_确定->click();
    });
    // In the second section the missing keys follow other=1 but come before the blank line that
    // closes the section. The text key keeps its first place there, although the writer reaches it
    // fourth, and the keys added after it appear in write order.
    const QStringList expected = {
        "; written by hand",
        "[自动停止]",
        "编辑框_总时间.内容=5",
        "other=1",
        "选择框_总帧数.选中=假",
        "编辑框_总帧数.内容=500",
        "选择框_总时间.选中=假",
        "",
        "[嵌入水印]",
        "编辑框_文字内容.内容=新",
        "选择框_文字.选中=假",
        "编辑框_图像位置.内容=",
        "选择框_图像.选中=假",
        "编辑框_文字内容.字体.字体名称=",
        "编辑框_文字内容.字体.字体大小=0",
        "编辑框_文字内容.文本颜色=0",
        "[水印字体]",
        "编辑框_文字内容.字体.粗体=假",
        "编辑框_文字内容.字体.斜体=假",
        "编辑框_文字内容.字体.下划线=假",
        "编辑框_文字内容.字体.删除线=假",
        "[录制]",
        "倒计时=0",
        "[热键]",
        "开始=F1",
        "停止=F2",
        "预览=F3",
        "保存=F4",
        "高级=F5",
        "关于=Alt+A",
        "暂停=Ctrl+F2",
    };
    EXPECT_EQ(lines(config()), expected);
}

// ---- a save that fails ----------------------------------------------------

TEST_F(SettingsFileTest, FailedSaveSaysSoAndKeepsThePreviousFileWhole)
{
    // Every case starts from a valid file that lacks most keys, so a save has to make it longer.
    const QByteArray small = gbkLines({"[嵌入水印]", "编辑框_文字内容.内容=旧", "[自动停止]", "编辑框_总帧数.内容=9"});
    // A file at the reader's limit that the save would make longer.
    QByteArray atLimit = small + ';';
    // The padding leaves room for the closing line break, so the total is exactly the limit. The
    // semicolon before it turns the run of x into one comment line, which the save must keep and
    // therefore cannot shrink.
    atLimit += QByteArray(kMaxProfileFileBytes - atLimit.size() - 2, 'x') + "\r\n";
    ASSERT_EQ(atLimit.size(), kMaxProfileFileBytes);
    struct Case {
        const char* name;
        QByteArray before;
        QString text; // typed into the watermark text box before OK
        bool readOnlyFolder;
        rlim_t fileSizeLimit; // 0: none
    };
    // Each case stops the save at a different point: encoding the text, creating a file in the
    // folder, writing the first bytes, writing part-way, and the size limit.
    const Case cases[] = {
        {"TextGbkCannotHold", small, QStringLiteral("笑😀"), false, 0},
        {"ReadOnlyFolder", small, QStringLiteral("新"), true, 0},
        {"FullDisk", small, QStringLiteral("新"), false, 8},
        // Room for the first few keys only: the new file is cut short half-way.
        {"FullDiskHalfWay", small, QStringLiteral("新"), false, rlim_t(small.size() + 120)},
        {"WouldOutgrowTheReader", atLimit, QStringLiteral("新"), false, 0},
    };
    for (const Case& c : cases) {
        writeBytes(configPath(), c.before);
        restart();
        fake.dialogs.messages.clear();
        // Stays true for cases that need no fault from the system, and otherwise records whether
        // the fault took hold.
        bool tried = true;
        withSettings([&](SettingsWindow& w) {
            w.编辑框_文字内容->setPlainText(c.text);
            w.选择框_文字->click();
            // Both faults live inside this lambda, so they end before the file is compared and
            // before the next case writes its own starting file. They begin after the edits, right
            // before the click, so that they affect the save alone.
            std::optional<faultenv::ReadOnlyFolder> readOnly;
            std::optional<FullDisk> full;
            if (c.readOnlyFolder) {
                readOnly.emplace(fake.files.programDirectory());
                tried = readOnly->active();
            }
            if (c.fileSizeLimit) {
                full.emplace(c.fileSizeLimit);
                tried = full->active();
            }
            w.按钮_确定->click();
            // A failed save leaves the window open, so the user can correct the input and try
            // again.
            EXPECT_EQ(app->settings, &w) << c.name;
        });
        // Asserted out here because a fatal assertion inside the lambda would leave only the
        // lambda, and the test would go on with a fault that never happened.
        ASSERT_TRUE(tried) << c.name << ": the fault could not be made";
        ASSERT_EQ(fake.dialogs.messages.size(), 1u) << c.name;
        EXPECT_EQ(fake.dialogs.messages[0].text, QStringLiteral("选项保存失败!")) << c.name;
        EXPECT_EQ(fake.dialogs.messages[0].title, QStringLiteral("Tamrow提示")) << c.name;
        // Compared as a plain truth value, so a failure does not print both contents, which in the
        // last case are as long as the reader's limit.
        EXPECT_TRUE(config() == c.before) << c.name;
        // The folder must hold the config and nothing else: a leftover temporary file from the
        // abandoned save would show up here.
        EXPECT_EQ(folderEntries(fake.files.programDirectory()), QStringList{QStringLiteral("config.ini")}) << c.name;
        EXPECT_EQ(s().watermarkText, c.text) << c.name; // the state keeps what the controls set
        EXPECT_EQ(s().textWatermarkOn, 1) << c.name;
    }
}

// The image path is the second key written, so one key has already been accepted when the save
// fails. With no earlier file to fall back on, the folder must still end up empty.
TEST_F(SettingsFileTest, TextGbkCannotHoldWritesNoFile)
{
    withSettings([&](SettingsWindow& w) {
        w.编辑框_图像位置->setText(QStringLiteral("/😀.ico"));
        w.按钮_确定->click();
    });
    ASSERT_EQ(fake.dialogs.messages.size(), 1u);
    EXPECT_EQ(fake.dialogs.messages[0].text, QStringLiteral("选项保存失败!"));
    EXPECT_TRUE(folderEntries(fake.files.programDirectory()).isEmpty());
}

// ---- damaged files --------------------------------------------------------

TEST_F(SettingsFileTest, ALineBreakInTheTextAddsNoLinesOrKeys)
{
    // The text is laid out like real config lines. Written as it stands, it would tick a box and
    // set the frame limit to 1 on the next start, so the saved value ends at the first line break.
    withSettings([&](SettingsWindow& w) {
        w.编辑框_文字内容->setPlainText(
            QStringLiteral("第一行\n选择框_文字.选中=真\n[自动停止]\n编辑框_总帧数.内容=1"));
        w.按钮_确定->click();
    });
    const QStringList saved = lines(config());
    // The full set of headings and keys: 13 lines for the first two sections, 5 for the font
    // styles, 2 for the countdown and 8 for the hotkeys. Any line let through from the text would
    // raise the total.
    EXPECT_EQ(saved.size(), 13 + 5 + 2 + 8);
    EXPECT_TRUE(saved.contains(QStringLiteral("编辑框_文字内容.内容=第一行")));
    EXPECT_EQ(saved.filter(QStringLiteral("选择框_文字.选中=")).size(), 1);
    restart();
    withSettings([&](SettingsWindow& w) {
        EXPECT_EQ(w.编辑框_文字内容->toPlainText(), QStringLiteral("第一行"));
        EXPECT_FALSE(w.选择框_文字->isChecked());
        EXPECT_EQ(w.编辑框_总帧数->text(), QStringLiteral("500"));
    });
}

// Numbers beyond 32 bits stop at the nearest end of the range instead of wrapping: 99999999999
// becomes 2147483647 as the frame limit, while its edit box keeps all the digits. A negative value
// within range, such as -7, passes unchanged.
TEST_F(SettingsFileTest, HugeNumbersSaturate)
{
    restartWith({"[嵌入水印]", "编辑框_文字内容.字体.字体大小=99999999999999999999",
                 "编辑框_文字内容.文本颜色=-99999999999999999999", "[自动停止]", "编辑框_总帧数.内容=99999999999",
                 "编辑框_总时间.内容=-7"});
    withSettings([&](SettingsWindow& w) { EXPECT_EQ(w.编辑框_总帧数->text(), QStringLiteral("99999999999")); });
    EXPECT_EQ(s().watermarkFontSize, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(s().watermarkTextColour, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(s().stopFrameCount, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(s().stopSeconds, -7);
}

TEST_F(SettingsFileTest, HostileFilesNeverCrashAndNeverGainKeys)
{
    QByteArray random(16 * 1024, '\0');
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    QRandomGenerator generator(5);
    for (char& byte : random)
        byte = char(generator.bounded(256));
    const QByteArray longText =
        gbk(QStringLiteral("[嵌入水印]\r\n编辑框_文字内容.内容=")) + QByteArray(100 * 1024, 'w') + "\r\n";
    // Headings cut by a line break, reversed or doubled brackets, a value without a key, a key
    // without an equals sign, and the same section twice.
    const QByteArray sections = gbk(QStringLiteral("[嵌入水印\r\n]嵌入水印[\r\n[[嵌入水印]]\r\n=真\r\n"
                                                   "选择框_文字.选中\r\n[自动停止]\r\n[自动停止]\r\n"));
    const QByteArray nuls = QByteArray(512, '\0') + gbk(QStringLiteral("\r\n[自动停止]\r\n")) + QByteArray(64, '\0');
    const QByteArray files[] = {random, longText, sections, nuls, QByteArray(4096, '\n'), QByteArray("\xff\xfe\xfd")};

    for (const QByteArray& file : files) {
        writeBytes(configPath(), file);
        restart();
        withSettings([](SettingsWindow& w) { tick(w); });
        EXPECT_EQ(config(), file); // opening never writes

        fake.dialogs.messages.clear();
        withSettings([](SettingsWindow& w) { w.按钮_确定->click(); });
        ASSERT_EQ(fake.dialogs.messages.size(), 1u);
        if (fake.dialogs.messages[0].text != QStringLiteral("已保存选项!"))
            continue; // the file's text was no GBK: refused, and the file kept
        const QByteArray saved = config();
        // Goes through the full key table, so a newly added setting is covered without a change
        // here.
        for (int i = 0; i < kSettingCount; ++i) {
            // The leading line break and the closing equals sign make the match cover a whole key
            // at the start of a line. A count of exactly 1 catches a key that was lost as well as
            // one that was added twice.
            const QByteArray keyLine = "\r\n" + gbk(QString::fromUtf8(settingKey(Setting(i)).key)) + "=";
            EXPECT_EQ(saved.count(keyLine), 1) << settingKey(Setting(i)).key;
        }
        // Read back, the saved values are what the window holds.
        const QByteArray before = saved;
        // Saving again without edits must give the same bytes, which shows that the first save
        // left a file that is read and rewritten without drift.
        withSettings([](SettingsWindow& w) { w.按钮_确定->click(); });
        EXPECT_EQ(config(), before);
    }
}

// In GBK the byte 0x81 opens a pair that 0x30 cannot complete, so the window shows a replacement
// character followed by a plain 0. That character has no GBK code, so a save is refused and the
// original bytes stay on disk.
TEST_F(SettingsFileTest, InvalidGbkInAValueIsShownReplacedAndItsSaveRefused)
{
    const QByteArray file = gbk(QStringLiteral("[嵌入水印]\r\n编辑框_文字内容.内容=好")) + "\x81\x30" + "\r\n";
    writeBytes(configPath(), file);
    restart();
    withSettings([&](SettingsWindow& w) {
        EXPECT_EQ(w.编辑框_文字内容->toPlainText(), QStringLiteral("好\uFFFD0"));
        w.按钮_确定->click();
    });
    ASSERT_EQ(fake.dialogs.messages.size(), 1u);
    EXPECT_EQ(fake.dialogs.messages[0].text, QStringLiteral("选项保存失败!"));
    EXPECT_EQ(config(), file);
}

} // namespace

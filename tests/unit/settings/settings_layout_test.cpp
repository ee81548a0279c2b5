// The settings window's layout and its two composite controls.
#include "support/app_fixture.h"
#include "settings/hotkey_fields.h"
#include "ui/settings_window.h"

#include <QAbstractButton>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Windows and text boxes are built directly here, without the program or its state, and their
// geometry, texts, ranges and fonts are compared with fixed values. testApplication() comes first
// in each test, because Qt widgets need an application object. The layout test walks a table of
// ControlCase entries, finds each control by object name and reads its text through textOf. The
// other tests cover the hot-key rows, the spinners with their edit boxes, and the difference
// between the font values a text box stores and those it displays.
struct ControlCase {
    const char* name;
    QRect geometry;
    const char* text; // caption or content; nullptr for none
};

// Tries one widget class after another, since Qt has no common text getter. These classes don't
// derive from each other, so the order of the casts is free. Any other widget gives an empty
// string.
QString textOf(QWidget* control)
{
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text();
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    if (auto* box = qobject_cast<QLineEdit*>(control))
        return box->text();
    if (auto* box = qobject_cast<QPlainTextEdit*>(control))
        return box->toPlainText();
    if (auto* group = qobject_cast<QGroupBox*>(control))
        return group->title();
    if (auto* spin = qobject_cast<QSpinBox*>(control))
        return spin->text();
    if (auto* list = qobject_cast<QComboBox*>(control))
        return list->currentText();
    return {};
}

// The hot keys' group below the others (the countdown's group last among
// them), a row per command of the table; the window grows by the group and
// nothing else moves.
TEST(SettingsWindowLayout, AKeyFieldPerCommandInAGroupOfItsOwn)
{
    testApplication();
    SettingsWindow w(hotkeyCaptions());
    const int rows = int(hotkeyCaptions().size());
    // With the seven captions listed below, the height is 248 + 24 + 168 + 8 = 448: the space
    // above the group, its frame, the rows and a bottom margin.
    EXPECT_EQ(w.size(), QSize(301, 248 + 24 + 24 * rows + 8));
    // Equal minimum and maximum sizes mean that the user can't resize the window.
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    EXPECT_EQ(w.分组框_热键->geometry(), QRect(8, 248, 288, 24 + 24 * rows));
    EXPECT_EQ(w.分组框_热键->title(), QStringLiteral("热键"));
    EXPECT_EQ(w.分组框2->geometry(), QRect(8, 128, 160, 72));
    EXPECT_EQ(w.分组框_录制->geometry(), QRect(8, 200, 288, 48));
    // The loop indexes the vectors by row, so a wrong count has to end the test here.
    ASSERT_EQ(w.热键框.size(), size_t(rows));
    QStringList captions;
    for (int row = 0; row < rows; ++row) {
        captions << w.热键标签[size_t(row)]->text();
        // Rows are 24 pixels apart: row 0 lies at y = 264 and row 6 at 408, ending at 428 within
        // the group's lower edge of 440.
        EXPECT_EQ(w.热键框[size_t(row)]->geometry(), QRect(56, 264 + 24 * row, 152, 20));
        EXPECT_EQ(w.热键框[size_t(row)]->text(), QStringLiteral("无"));
        EXPECT_TRUE(w.热键说明[size_t(row)]->text().isEmpty());
    }
    EXPECT_EQ(captions, (QStringList{"开始:", "停止:", "预览:", "保存:", "高级:", "关于:", "暂停:"}));
}

TEST(SettingsWindowLayout, EveryControlInPlaceWithItsText)
{
    testApplication();
    // Without captions there is no hot-key group, and the window keeps its shorter height of 255.
    SettingsWindow w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("高级设置"));
    EXPECT_EQ(w.size(), QSize(301, 255));
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    EXPECT_EQ(w.parentWidget(), nullptr);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);

    const ControlCase controls[] = {
        {"分组框1", {8, 0, 288, 128}, "嵌入水印"},     {"分组框2", {8, 128, 160, 72}, "自动停止"},
        {"分组框3", {176, 128, 120, 72}, "保存选项"},  {"选择框_图像", {16, 16, 80, 24}, "图像:"},
        {"编辑框_图像位置", {72, 16, 152, 20}, ""},    {"按钮_选择", {232, 14, 56, 24}, "选择"},
        {"选择框_文字", {16, 48, 80, 24}, "文字:"},    {"编辑框_文字内容", {72, 48, 152, 40}, ""},
        {"按钮_字体", {232, 48, 56, 24}, "字体"},      {"标签1", {16, 96, 80, 24}, "水印位置:"},
        {"组合框_水印位置", {72, 96, 64, 20}, "左上"}, {"选择框_总帧数", {16, 144, 80, 24}, "总帧数:"},
        {"编辑框_总帧数", {80, 144, 40, 20}, "500"},   {"调节钮_总帧数", {120, 144, 16, 20}, nullptr},
        {"标签3", {144, 144, 16, 24}, "帧"},           {"选择框_总时间", {16, 168, 80, 24}, "总时间:"},
        {"编辑框_总时间", {80, 168, 40, 20}, "30"},    {"调节钮_总时间", {120, 168, 16, 20}, nullptr},
        {"标签4", {144, 168, 16, 24}, "秒"},           {"按钮_确定", {232, 144, 56, 24}, "确定"},
        {"按钮_取消", {232, 168, 56, 24}, "关闭"},     {"分组框_录制", {8, 200, 288, 48}, "录制"},
        {"标签_倒计时", {16, 216, 56, 24}, "倒计时:"}, {"调节框_倒计时", {80, 216, 48, 20}, nullptr},
        {"标签_倒计时秒", {136, 216, 16, 24}, "秒"},
    };
    for (const ControlCase& c : controls) {
        // The search covers direct children only. The controls thus belong to the window and not
        // to the group boxes around them, and all rectangles share the window's coordinates.
        auto* control = w.findChild<QWidget*>(QString::fromUtf8(c.name), Qt::FindDirectChildrenOnly);
        // A missing control ends the test before the pointer is used.
        ASSERT_NE(control, nullptr) << c.name;
        EXPECT_EQ(control->geometry(), c.geometry) << c.name;
        EXPECT_TRUE(control->isEnabled()) << c.name;
        // nullptr skips the text check, as for the spinners, while "" demands an empty text.
        if (c.text) {
            EXPECT_EQ(textOf(control), QString::fromUtf8(c.text)) << c.name;
        }
    }
    for (QCheckBox* box : {w.选择框_图像, w.选择框_文字, w.选择框_总帧数, w.选择框_总时间})
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();

    QStringList entries;
    for (int i = 0; i < w.组合框_水印位置->count(); ++i)
        entries << w.组合框_水印位置->itemText(i);
    EXPECT_EQ(entries, (QStringList{"左上", "左下", "右上", "右下", "居中"}));
    EXPECT_EQ(w.组合框_水印位置->currentIndex(), 0);
    EXPECT_FALSE(w.组合框_水印位置->isEditable());

    EXPECT_EQ(w.编辑框_文字内容->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(w.编辑框_文字内容->textColour(), 0);
    EXPECT_FALSE(w.编辑框_文字内容->fontBold());
    EXPECT_EQ(w.编辑框_文字内容->palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_EQ(w.编辑框_文字内容->palette().color(QPalette::Base), QColor(Qt::white));

    EXPECT_EQ(w.时钟1->intervalMs(), 100);
    EXPECT_EQ(w.通用对话框1->objectName(), QStringLiteral("通用对话框1"));
    // The maximum equals the default text of the box, so a fresh window can only be stepped down.
    EXPECT_EQ(w.调节钮_总帧数->maximum(), 500);
    EXPECT_EQ(w.调节钮_总时间->maximum(), 30);
    EXPECT_EQ(w.调节钮_总帧数->buddy(), w.编辑框_总帧数);
    EXPECT_EQ(w.调节钮_总时间->buddy(), w.编辑框_总时间);
}

TEST(SettingsWindowLayout, SpinnersStepWithinTheirRangeButTypingIsFree)
{
    testApplication();
    SettingsWindow w;
    // Each step starts by putting the before text into the spinner's edit box, so the rows don't
    // depend on each other.
    struct Step {
        UpDownSpinner* spinner;
        const char* before;
        int steps;
        const char* after;
    };
    // The text is brought into the range before the step is applied: "9000" becomes 500 and then
    // 499, "-5" becomes 0 and then 1. Text without a number counts as 0, so "abc" steps up to "1".
    // The result is limited again, so "500" stays at "500".
    const Step steps[] = {
        {w.调节钮_总帧数, "500", +1, "500"},  {w.调节钮_总帧数, "499", +1, "500"}, {w.调节钮_总帧数, "0", -1, "0"},
        {w.调节钮_总帧数, "7", -1, "6"},      {w.调节钮_总帧数, "abc", +1, "1"},   {w.调节钮_总帧数, "", -1, "0"},
        {w.调节钮_总帧数, "9000", -1, "499"}, {w.调节钮_总帧数, "-5", +1, "1"},    {w.调节钮_总时间, "30", +1, "30"},
        {w.调节钮_总时间, "29", +1, "30"},    {w.调节钮_总时间, "45", -1, "29"},
    };
    for (const Step& s : steps) {
        s.spinner->buddy()->setText(QString::fromUtf8(s.before));
        s.spinner->stepBy(s.steps);
        EXPECT_EQ(s.spinner->buddy()->text(), QString::fromUtf8(s.after)) << s.before << " " << s.steps;
    }
    // The arrow buttons must act like stepBy: 5 goes up to 6, then down twice to 4.
    w.调节钮_总帧数->buddy()->setText(QStringLiteral("5"));
    w.调节钮_总帧数->upButton()->click();
    EXPECT_EQ(w.编辑框_总帧数->text(), QStringLiteral("6"));
    w.调节钮_总帧数->downButton()->click();
    w.调节钮_总帧数->downButton()->click();
    EXPECT_EQ(w.编辑框_总帧数->text(), QStringLiteral("4"));

    // What is typed is kept, beyond the spinner's range or no number at all.
    for (const char* typed : {"9999", "12abc", ""}) {
        // The range binds the steps alone; setting the text must not correct it.
        w.编辑框_总帧数->setText(QString::fromUtf8(typed));
        EXPECT_EQ(w.编辑框_总帧数->text(), QString::fromUtf8(typed));
    }
}

TEST(SettingsWindowLayout, TextBoxFontPropertiesHoldWhatWasSet)
{
    testApplication();
    WatermarkTextBox box;
    // An empty name and size 0 must come back unchanged from the getters, although the box still
    // needs a usable font to draw with.
    box.setFontName(QString());
    box.setFontSize(0);
    EXPECT_EQ(box.fontName(), QString());
    EXPECT_EQ(box.fontSize(), 0);
    EXPECT_GT(box.font().pointSize(), 0); // shown in the default size

    box.setFontName(QStringLiteral("WenQuanYi Micro Hei"));
    // The largest 32-bit value must be stored exactly, while the font on display is held to at
    // most 200 points.
    box.setFontSize(2147483647);
    box.setFontBold(true);
    // The colour number keeps red in its lowest byte, then green, then blue, so 255 is pure red.
    // QColor takes red first, which makes a swapped order visible in the palette.
    box.setTextColour(255);
    EXPECT_EQ(box.fontName(), QStringLiteral("WenQuanYi Micro Hei"));
    EXPECT_EQ(box.fontSize(), 2147483647);
    EXPECT_TRUE(box.fontBold());
    EXPECT_TRUE(box.font().bold());
    EXPECT_EQ(box.font().family(), QStringLiteral("WenQuanYi Micro Hei"));
    EXPECT_LE(box.font().pointSize(), 200);
    EXPECT_EQ(box.textColour(), 255);
    EXPECT_EQ(box.palette().color(QPalette::Text), QColor(255, 0, 0));
    // Three different byte values (red 0, green 0x80, blue 0xFF) show that each byte reaches its
    // own channel.
    box.setTextColour(0x00FF8000); // blue 255, green 128
    EXPECT_EQ(box.palette().color(QPalette::Text), QColor(0, 128, 255));
}

} // namespace

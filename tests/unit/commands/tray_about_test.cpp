// The tray icon's clicks and the About box.
#include "support/app_fixture.h"

#include "app/commands.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

using TrayTest = AppFixture;

TEST_F(TrayTest, RightClickOpensTheMenuLeftClickShowsTheWindowCentred)
{
    // Hidden at first, so that the right click can be seen to leave the window alone and the left
    // click to show it.
    w().hide();
    fake.tray.fire(tray::kRightClick);
    EXPECT_EQ(fake.tray.lastPopup, w().菜单);
    EXPECT_EQ(fake.tray.lastPopupItems, (QStringList{QStringLiteral("高级"), QStringLiteral("关于")}));
    EXPECT_FALSE(w().isVisible());

    // Starting from the corner keeps the window from being centred by chance.
    w().move(0, 0);
    fake.tray.fire(tray::kLeftClick);
    EXPECT_TRUE(w().isVisible());
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // The length adds the offsets of both axes, which leaves one pixel of rounding on each: (1, 1)
    // gives 2 and passes, (2, 1) gives 3 and fails.
    EXPECT_LE((w().frameGeometry().center() - available.center()).manhattanLength(), 2);
}

TEST_F(TrayTest, OtherKindsDoNothing)
{
    w().hide();
    for (int kind : {0, 2, 4, 5})
        fake.tray.fire(kind);
    EXPECT_EQ(fake.tray.lastPopup, nullptr);
    EXPECT_FALSE(w().isVisible());
}

TEST_F(TrayTest, DuringARecordingTheMenuOffersOnlyStopPauseSettingsAndAbout)
{
    // A start without a capture area is refused with a message, so the area must be set before F1
    // is pressed.
    s().captureRect = CaptureRect{10, 10, 110, 90};
    ASSERT_TRUE(fake.hotkeys.press(hotkey::kModNone, hotkey::kVkF1));
    ASSERT_GT(w().时钟_录制->intervalMs(), 0);
    fake.tray.fire(tray::kRightClick);
    EXPECT_EQ(fake.tray.lastPopupItems, (QStringList{QStringLiteral("停止"), QStringLiteral("暂停"),
                                                     QStringLiteral("高级"), QStringLiteral("关于")}));
    // Ctrl+F2 pauses, while F2 without Ctrl would stop the recording. Only the second entry
    // changes its text.
    ASSERT_TRUE(fake.hotkeys.press(hotkey::kModControl, hotkey::kVkF2));
    fake.tray.fire(tray::kRightClick);
    EXPECT_EQ(fake.tray.lastPopupItems, (QStringList{QStringLiteral("停止"), QStringLiteral("继续"),
                                                     QStringLiteral("高级"), QStringLiteral("关于")}));

    // The left click brings the hidden window back during the recording.
    ASSERT_FALSE(w().isVisible());
    fake.tray.fire(tray::kLeftClick);
    EXPECT_TRUE(w().isVisible());
}

TEST(AboutText, IsTheTenLinesByteForByte)
{
    // The escapes keep the bytes independent of the source file's encoding. A hex escape takes in
    // every hex digit after it, so text beginning with 0-9 or a-f must start a new literal.
    const char expected[] =
        "Tamrow,\xE6\x82\xA8\xE7\x9A\x84\xE7\x94\x9F\xE6\xB4\xBB\xE5\xA5\xBD\xE5\xB8\xAE\xE6\x89\x8B!\r\n"
        "\xE4\xBB\x8B\xE7\xBB\x8D:\r\n"
        "1.\xE5\x85\xA8\xE5\xB1\x8F/\xE7\xAA\x97\xE5\x8F\xA3/\xE5\x8C\xBA\xE5\x9F\x9F\xE6\x88\xAA\xE5\x9B\xBE"
        "\xE4\xBB\xBB\xE4\xBD\xA0\xE9\x80\x89;\r\n"
        "2.\xE5\xB5\x8C\xE5\x85\xA5\xE6\xB0\xB4\xE5\x8D\xB0\xE4\xB8\xAA\xE6\x80\xA7\xE5\x8C\x96\xE5\xBD\xB0"
        "\xE6\x98\xBE\xE9\x80\xBC\xE6\xA0\xBC;\r\n"
        "3.\xE5\x8F\xAF\xE9\x99\x90\xE5\xAE\x9A\xE6\x97\xB6\xE9\x97\xB4/\xE5\xB8\xA7\xE6\x95\xB0\xE6\x96\xB9"
        "\xE4\xBE\xBF\xE5\xBF\xAB\xE6\x8D\xB7;\r\n"
        "4.\xE9\x85\x8D\xE7\xBD\xAE\xE5\xAE\x8C\xE5\xA5\xBD\xE4\xBF\x9D\xE5\xAD\x98,\xE4\xBF\xA1\xE6\x81\xAF"
        "\xE4\xB8\x8D\xE4\xB8\xA2\xE5\xA4\xB1;\r\n"
        "5.\xE6\x94\xAF\xE6\x8C\x81\xE7\x83\xAD\xE9\x94\xAE/\xE5\x8F\xB3\xE9\x94\xAE\xE6\x89\x98\xE7\x9B\x98"
        "\xE6\x88\xAA\xE5\x9B\xBE\xE8\xBD\xBB\xE6\x9D\xBE\xE6\x90\x9E\xE5\xAE\x9A.\r\n"
        "\r\n"
        "varnokel\r\n"
        "2014.11.24";
    EXPECT_EQ(aboutText().toUtf8(), QByteArray(expected));
    // Nine line ends make ten pieces, the blank line among them.
    EXPECT_EQ(aboutText().split(QStringLiteral("\r\n")).size(), 10);
    // Every punctuation mark is ASCII: nothing from the CJK or full-width
    // punctuation blocks.
    for (QChar ch : aboutText())
        EXPECT_FALSE((ch.unicode() >= 0x3000 && ch.unicode() <= 0x303F) || ch.unicode() >= 0xFF00) << int(ch.unicode());
}

using AboutTest = AppFixture;

// The hot key must work with the main window hidden and must not bring it back.
TEST_F(AboutTest, ShowsAnOkBoxTitledAboutAlsoWhileTheWindowIsHidden)
{
    w().hide();
    ASSERT_TRUE(fake.hotkeys.press(hotkey::kModAlt, hotkey::kVkA));
    // Stops the test here if no box came up, since messages[0] is read next.
    ASSERT_EQ(fake.dialogs.messages.size(), 1u);
    EXPECT_EQ(fake.dialogs.messages[0].text, aboutText());
    EXPECT_EQ(fake.dialogs.messages[0].title, QStringLiteral("关于"));
    EXPECT_EQ(fake.dialogs.messages[0].buttons, msgbox::Buttons::Ok);
    EXPECT_FALSE(w().isVisible());
}

} // namespace

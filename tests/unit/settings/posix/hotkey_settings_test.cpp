// The commands' hot keys chosen by the user: the [热键] section of
// config.ini (defaults, round trip, damaged values), the key fields of the
// settings window (capture, clearing, refusal, taken and unavailable keys)
// and the keys registered anew at once, the old ones given back first.
#include "app/commands.h"
#include "settings/hotkey_fields.h"
#include "settings_fixture.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {

using HotkeySettings = SettingsFixture;

constexpr int kAlt = hotkey::kModAlt;
constexpr int kCtrl = hotkey::kModControl;
constexpr int kShift = hotkey::kModShift;
constexpr int kVkF1 = 112, kVkF2 = 113, kVkF3 = 114, kVkF4 = 115, kVkF5 = 116, kVkF9 = 120;

int key(int modifiers, int virtualKey)
{
    return modifiers * 1000 + virtualKey;
}

// The keys registered now, as modifiers * 1000 + virtual key, in the order
// they were registered.
std::vector<int> activeKeys(const FakeHotkeys& hotkeys)
{
    std::vector<int> keys;
    for (const auto& r : hotkeys.registrations)
        if (r.active)
            keys.push_back(key(r.modifiers, r.virtualKey));
    return keys;
}

void press(KeyField& field, int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent down(QEvent::KeyPress, qtKey, modifiers);
    QCoreApplication::sendEvent(&field, &down);
    QKeyEvent up(QEvent::KeyRelease, qtKey, modifiers);
    QCoreApplication::sendEvent(&field, &up);
}

// The field takes the keyboard as a click on it gives it.
void focus(KeyField& field)
{
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(&field, &in);
}

QStringList hotkeyLines(const QByteArray& gbk)
{
    QStringDecoder decoder("GBK");
    const QStringList all = QString(decoder.decode(gbk)).split(QStringLiteral("\r\n"));
    const qsizetype at = all.indexOf(QStringLiteral("[热键]"));
    return at < 0 ? QStringList() : all.mid(at + 1, qsizetype(kHotkeyCount));
}

TEST_F(HotkeySettings, AFileWithoutTheSectionKeepsTodaysKeys)
{
    restartWith({"[自动停止]", "编辑框_总帧数.内容=42"});
    EXPECT_EQ(activeKeys(fake.hotkeys),
              (std::vector<int>{kVkF1, kVkF2, kVkF3, kVkF4, kVkF5, key(kAlt, 'A'), key(kCtrl, kVkF2)}));
}

TEST_F(HotkeySettings, FileValuesAreTakenAndDamagedOnesKeepTheDefault)
{
    struct Case {
        const char* value;
        int registered; // 0: the command has no key
    } cases[] = {
        {"Ctrl+Alt+R", key(kCtrl | kAlt, 'R')},
        {"ctrl+shift+f9", key(kCtrl | kShift, kVkF9)},
        {"  F6  ", 117},
        {"Meta+1", key(hotkey::kModLogo, '1')},
        {"Num+5", 101}, // the keypad's 5
        {"", 0},
        {"Bogus", kVkF1},
        {"Ctrl", kVkF1},      // a modifier alone
        {"Ctrl+A, B", kVkF1}, // two keys in a row
        {"Ctrl+Foo", kVkF1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        restartWith({"[热键]", QStringLiteral("开始=") + QString::fromUtf8(c.value)});
        const std::vector<int> keys = activeKeys(fake.hotkeys);
        if (c.registered == 0) {
            EXPECT_EQ(s().hotkeyIds[0], hotkey::kFailedId);
            EXPECT_EQ(keys, (std::vector<int>{kVkF2, kVkF3, kVkF4, kVkF5, key(kAlt, 'A'), key(kCtrl, kVkF2)}));
        } else {
            ASSERT_FALSE(keys.empty());
            EXPECT_EQ(keys.front(), c.registered);
            EXPECT_NE(s().hotkeyIds[0], hotkey::kFailedId);
        }
        // The file keeps what it held until the next OK.
        EXPECT_TRUE(QString(QStringDecoder("GBK").decode(config())).contains(QString::fromUtf8(c.value)));
    }
}

TEST_F(HotkeySettings, ChosenKeysRoundTripThroughTheFile)
{
    restartWith({"[热键]", "停止=Ctrl+Alt+S", "预览=", "关于=Shift+F1"});
    withSettings([&](SettingsWindow& w) {
        ASSERT_EQ(w.热键框.size(), kHotkeyCount);
        EXPECT_EQ(w.热键框[1]->shownKey(), QKeySequence(QStringLiteral("Ctrl+Alt+S")));
        EXPECT_EQ(w.热键框[2]->text(), QStringLiteral("无"));
        w.按钮_确定->click();
    });
    // The keys already in the file keep their places; the others follow.
    EXPECT_EQ(hotkeyLines(config()), (QStringList{"停止=Ctrl+Alt+S", "预览=", "关于=Shift+F1", "开始=F1", "保存=F4",
                                                  "高级=F5", "暂停=Ctrl+F2"}));
    restart();
    EXPECT_EQ(activeKeys(fake.hotkeys),
              (std::vector<int>{kVkF1, key(kCtrl | kAlt, 'S'), kVkF4, kVkF5, key(kShift, kVkF1), key(kCtrl, kVkF2)}));
    // The stored key runs its command.
    EXPECT_FALSE(fake.hotkeys.press(kAlt, 'A'));
    EXPECT_TRUE(fake.hotkeys.press(kShift, kVkF1));
    settle();
    ASSERT_FALSE(fake.dialogs.messages.empty());
    EXPECT_EQ(fake.dialogs.messages.back().text, aboutText());
}

TEST_F(HotkeySettings, AFieldTakesACombinationAndTheOldKeyIsGivenBackFirst)
{
    withSettings([&](SettingsWindow& w) {
        KeyField& save = *w.热键框[3];
        const int oldId = s().hotkeyIds[3];
        focus(save);
        // Our keys are given back while the field has the keyboard, so a
        // press of one of them reaches the field.
        EXPECT_TRUE(activeKeys(fake.hotkeys).empty());
        press(save, Qt::Key_Control, Qt::ControlModifier); // a modifier alone is no key
        EXPECT_TRUE(activeKeys(fake.hotkeys).empty());
        EXPECT_EQ(save.shownKey(), QKeySequence(Qt::Key_F4));
        press(save, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);

        EXPECT_EQ(save.shownKey(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
        EXPECT_EQ(w.热键说明[3]->text(), QString());
        EXPECT_EQ(activeKeys(fake.hotkeys), (std::vector<int>{kVkF1, kVkF2, kVkF3, key(kCtrl | kShift, 'S'), kVkF5,
                                                              key(kAlt, 'A'), key(kCtrl, kVkF2)}));
        EXPECT_NE(s().hotkeyIds[3], oldId);
        EXPECT_NE(s().hotkeyIds[3], hotkey::kFailedId);
        // F4 is free for other programs: nothing of ours holds it.
        EXPECT_EQ(fake.hotkeys.active(0, kVkF4), nullptr);
        EXPECT_EQ(std::count(fake.hotkeys.unregistered.begin(), fake.hotkeys.unregistered.end(), oldId), 1);
        EXPECT_TRUE(fake.hotkeys.press(kCtrl | kShift, 'S'));
        EXPECT_FALSE(fake.hotkeys.press(0, kVkF4));
        w.按钮_确定->click();
    });
    EXPECT_EQ(hotkeyLines(config()).at(3), QStringLiteral("保存=Ctrl+Shift+S"));
}

TEST_F(HotkeySettings, EscOrDeleteClearsAndTheCommandHasNoKey)
{
    for (const int clearKey : {int(Qt::Key_Escape), int(Qt::Key_Delete)}) {
        SCOPED_TRACE(clearKey);
        restartWith({});
        withSettings([&](SettingsWindow& w) {
            focus(*w.热键框[0]);
            press(*w.热键框[0], clearKey);
            EXPECT_EQ(w.热键框[0]->text(), QStringLiteral("无"));
            EXPECT_EQ(s().hotkeyIds[0], hotkey::kFailedId);
            EXPECT_EQ(fake.hotkeys.active(0, kVkF1), nullptr);
            EXPECT_EQ(activeKeys(fake.hotkeys).size(), kHotkeyCount - 1);
            w.按钮_确定->click();
        });
        EXPECT_EQ(hotkeyLines(config()).at(0), QStringLiteral("开始="));
    }
}

TEST_F(HotkeySettings, AKeyAnotherCommandHasIsRefusedWithAMessage)
{
    withSettings([&](SettingsWindow& w) {
        focus(*w.热键框[4]);
        press(*w.热键框[4], Qt::Key_A, Qt::AltModifier); // About's
        ASSERT_EQ(fake.dialogs.messages.size(), 1u);
        EXPECT_EQ(fake.dialogs.messages[0].text, QStringLiteral("该组合键已用于“关于”!"));
        EXPECT_EQ(w.热键框[4]->shownKey(), QKeySequence(Qt::Key_F5));
        EXPECT_EQ(activeKeys(fake.hotkeys),
                  (std::vector<int>{kVkF1, kVkF2, kVkF3, kVkF4, kVkF5, key(kAlt, 'A'), key(kCtrl, kVkF2)}));
        // Its own key again changes nothing and asks nothing.
        focus(*w.热键框[4]);
        press(*w.热键框[4], Qt::Key_F5);
        EXPECT_EQ(fake.dialogs.messages.size(), 1u);
        EXPECT_EQ(activeKeys(fake.hotkeys).size(), kHotkeyCount);
    });
}

TEST_F(HotkeySettings, TakenAndUnavailableKeysAreShownAndLeftOut)
{
    fake.hotkeys.heldElsewhere = {kVkF3, key(kCtrl, kVkF9)};
    fake.hotkeys.missing = {key(kAlt, 'A')};
    restart();
    EXPECT_EQ(s().hotkeyIds[2], hotkey::kFailedId);
    EXPECT_EQ(s().aboutHotkeyId, hotkey::kFailedId);
    withSettings([&](SettingsWindow& w) {
        EXPECT_EQ(w.热键说明[2]->text(), QStringLiteral("已被占用"));
        EXPECT_EQ(w.热键说明[5]->text(), QStringLiteral("不可用"));
        EXPECT_EQ(w.热键说明[0]->text(), QString());

        // A new key that another program holds: the command is left without
        // one, its old key given back.
        focus(*w.热键框[0]);
        press(*w.热键框[0], Qt::Key_F9, Qt::ControlModifier);
        EXPECT_EQ(w.热键框[0]->shownKey(), QKeySequence(Qt::CTRL | Qt::Key_F9));
        EXPECT_EQ(w.热键说明[0]->text(), QStringLiteral("已被占用"));
        EXPECT_EQ(s().hotkeyIds[0], hotkey::kFailedId);
        EXPECT_EQ(fake.hotkeys.active(0, kVkF1), nullptr);

        // A key no platform maps (punctuation depends on the layout).
        focus(*w.热键框[1]);
        press(*w.热键框[1], Qt::Key_Comma, Qt::ControlModifier);
        EXPECT_EQ(w.热键说明[1]->text(), QStringLiteral("不可用"));
        EXPECT_EQ(s().hotkeyIds[1], hotkey::kFailedId);

        // Freed by the other program: choosing it again takes it.
        fake.hotkeys.heldElsewhere.clear();
        focus(*w.热键框[2]);
        press(*w.热键框[2], Qt::Key_F3);
        EXPECT_EQ(w.热键说明[2]->text(), QString());
        EXPECT_NE(s().hotkeyIds[2], hotkey::kFailedId);
    });
}

TEST_F(HotkeySettings, ClosingTheWindowDuringACaptureBringsTheKeysBack)
{
    withSettings([&](SettingsWindow& w) {
        focus(*w.热键框[0]);
        EXPECT_TRUE(activeKeys(fake.hotkeys).empty());
    });
    EXPECT_EQ(activeKeys(fake.hotkeys).size(), kHotkeyCount);
}

} // namespace

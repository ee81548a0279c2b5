// Every way of giving each of the six commands — its button, its menu item,
// its hot key — runs that command and no other; hot keys run whatever the
// buttons' state.
#include "support/app_fixture.h"
#include "support/modal_driver.h"

#include "app/commands.h"

#include <set>

namespace {

const char* name(Command c)
{
    static const char* names[] = {"Start", "Stop", "Preview", "Save", "Settings", "About", "Pause"};
    return names[int(c)];
}

} // namespace

// Beside the program's Command, where the test's printer looks for it.
void PrintTo(Command c, std::ostream* os)
{
    *os << name(c);
}

namespace {

enum class Via { Button, MenuItem, Hotkey };

const char* name(Via v)
{
    static const char* names[] = {"Button", "MenuItem", "Hotkey"};
    return names[int(v)];
}

struct Controls {
    QPushButton* button;
    QAction* item;
    int modifiers;
    int virtualKey;
};

Controls controlsOf(MainWindow& m, Command c)
{
    switch (c) {
    case Command::Start:
        return {m.按钮_开始, m.菜单_开始, hotkey::kModNone, 112};
    case Command::Stop:
        return {m.按钮_停止, m.菜单_停止, hotkey::kModNone, 113};
    case Command::Preview:
        return {m.按钮_预览, m.菜单_预览, hotkey::kModNone, 114};
    case Command::Save:
        return {m.按钮_保存, m.菜单_保存, hotkey::kModNone, 115};
    case Command::Settings:
        return {m.按钮_高级, m.菜单_高级, hotkey::kModNone, 116};
    case Command::About:
        return {m.按钮_关于, m.菜单_关于, hotkey::kModAlt, 65};
    case Command::Pause: // no button (tests/unit/recording/pause_test.cpp)
        return {nullptr, m.菜单_暂停, hotkey::kModControl, 113};
    }
    return {};
}

// One frame in the encoder, so that a save offers its dialog.
class WithARecording : public AppFixture {
protected:
    WithARecording() { spy->frames = {SpyEncoder::Frame{}}; }
};

// The parameter comes in through WithParamInterface because the fixture already has its test base
// from AppFixture.
class RouteTest : public WithARecording, public ::testing::WithParamInterface<std::tuple<Command, Via>> {
protected:
    // Gives the command the chosen way, closing any modal window it opens,
    // and tells from each command's own visible effect which ones ran. No
    // capture area is chosen, so the start refuses with its message.
    std::set<Command> give(Command command, Via via)
    {
        const Controls c = controlsOf(w(), command);
        const QStringList modals = runClosingModals([&] {
            switch (via) {
            case Via::Button:
                // click() does nothing on a disabled button, so it is enabled first: the case
                // checks what the button is wired to, not when it is offered.
                c.button->setEnabled(true);
                c.button->click();
                break;
            case Via::MenuItem:
                c.item->setVisible(true);
                c.item->trigger();
                break;
            case Via::Hotkey:
                // The controls of all six commands are switched off, not just the chosen one's, so
                // the key cannot depend on the state of any of them.
                for (Command other : {Command::Start, Command::Stop, Command::Preview, Command::Save, Command::Settings,
                                      Command::About}) {
                    controlsOf(w(), other).button->setEnabled(false);
                    controlsOf(w(), other).item->setVisible(false);
                }
                EXPECT_TRUE(fake.hotkeys.press(c.modifiers, c.virtualKey));
                break;
            }
        });

        // Each command is recognised by a trace of its own. Being a set, the result ignores order
        // and repetition.
        std::set<Command> ran;
        for (const auto& m : fake.dialogs.messages) {
            if (m.text == QStringLiteral("未选中区域!"))
                ran.insert(Command::Start);
            if (m.title == QStringLiteral("关于"))
                ran.insert(Command::About);
        }
        // Stop is told by its status text alone; the other five are told by a message box, a
        // window title or a save dialog.
        if (status() == QStringLiteral("录制完成!"))
            ran.insert(Command::Stop);
        if (modals.contains(QStringLiteral("预览动画")))
            ran.insert(Command::Preview);
        if (!fake.dialogs.saveFilters.empty())
            ran.insert(Command::Save);
        if (modals.contains(QStringLiteral("高级设置")))
            ran.insert(Command::Settings);
        return ran;
    }
};

TEST_P(RouteTest, RunsItsCommandOnly)
{
    const auto [command, via] = GetParam();
    EXPECT_EQ(give(command, via), std::set<Command>{command});
}

INSTANTIATE_TEST_SUITE_P(AllRoutes, RouteTest,
                         ::testing::Combine(::testing::Values(Command::Start, Command::Stop, Command::Preview,
                                                              Command::Save, Command::Settings, Command::About),
                                            ::testing::Values(Via::Button, Via::MenuItem, Via::Hotkey)),
                         [](const auto& test) {
                             return std::string(name(std::get<0>(test.param))) + "By" + name(std::get<1>(test.param));
                         });

using DispatchTest = WithARecording;

TEST_F(DispatchTest, EachStoredIdIsComparedOnItsOwn)
{
    // Commands sharing an id all run; an id nobody holds runs nothing.
    s().hotkeyIds[2] = 77;
    // Slots 2 and 3 belong to preview and save, as the effects expected below show; the About id
    // is stored apart from the array.
    s().hotkeyIds[3] = 77;
    s().aboutHotkeyId = 77;
    const QStringList modals = runClosingModals([&] { dispatchHotkey(*app, 77, 0); });
    // The whole list is compared, so a settings window opening as well would fail here.
    EXPECT_EQ(modals, QStringList{QStringLiteral("预览动画")});
    ASSERT_EQ(fake.dialogs.messages.size(), 1u);
    EXPECT_EQ(fake.dialogs.messages[0].title, QStringLiteral("关于"));
    EXPECT_EQ(fake.dialogs.saveFilters.size(), 1u);

    // The fakes still hold the entries of the first dispatch, so sizes that stay at 1 mean the
    // unknown id added nothing.
    const QString before = status();
    EXPECT_TRUE(runClosingModals([&] { dispatchHotkey(*app, 12345, 0); }).isEmpty());
    EXPECT_EQ(fake.dialogs.messages.size(), 1u);
    EXPECT_EQ(fake.dialogs.saveFilters.size(), 1u);
    EXPECT_EQ(status(), before);
}

} // namespace

// The real program on a real X server with hot keys of the user's own: the
// keys of config.ini's [热键] section are grabbed in place of the defaults
// (a command without a key grabs nothing), a key chosen anew works at once
// with the old one free for other clients, a key another client holds is
// shown as taken, and a key field takes combinations typed on the keyboard,
// ours among them.
#include "config_backup.h"

#include "app/program.h"
#include "core/app_context.h"
#include "settings/hotkey_fields.h"
#include "settings/settings_window_handlers.h"
#include "support/desktop_support.h"
#include "support/modal_driver.h"
#include "support/waits.h"
#include "ui/main_window.h"
#include "ui/settings_window.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace {

constexpr uint32_t kXkF1 = 0xFFBE;
constexpr uint16_t kAltCtrl = XCB_MOD_MASK_1 | XCB_MOD_MASK_CONTROL;

// Another X client: grabs keys on the root window of its own connection.
class OtherClient {
public:
    OtherClient() : connection_(xcb_connect(nullptr, nullptr))
    {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        symbols_ = xcb_key_symbols_alloc(connection_);
    }
    ~OtherClient()
    {
        xcb_key_symbols_free(symbols_);
        xcb_disconnect(connection_);
    }
    // Whether the grab succeeded (BadAccess: a client holds it); kept.
    bool grab(uint32_t keysym, uint16_t modifiers)
    {
        xcb_keycode_t* keycodes = xcb_key_symbols_get_keycode(symbols_, keysym);
        if (!keycodes)
            return false;
        xcb_generic_error_t* error =
            xcb_request_check(connection_, xcb_grab_key_checked(connection_, 0, root_, modifiers, keycodes[0],
                                                                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        const bool held = error == nullptr;
        free(error);
        free(keycodes);
        return held;
    }
    // Whether the key is free: grabbed and let go again.
    bool canGrab(uint32_t keysym, uint16_t modifiers)
    {
        if (!grab(keysym, modifiers))
            return false;
        xcb_keycode_t* keycodes = xcb_key_symbols_get_keycode(symbols_, keysym);
        xcb_ungrab_key(connection_, keycodes[0], root_, modifiers);
        free(keycodes);
        free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); // a round trip
        return true;
    }

private:
    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
    xcb_key_symbols_t* symbols_ = nullptr;
};

} // namespace

TEST(ChosenHotkeysOnX11, KeysFromTheFileAndChosenAnewAreGrabbedAndTheOldOnesFreed)
{
    int argc = 1;
    char name[] = "tamrow";
    char* argv[] = {name, nullptr};
    QApplication qapp(argc, argv);
    ConfigBackup backup;
    ASSERT_TRUE(backup.write(QStringLiteral("[热键]\r\n开始=\r\n关于=Ctrl+Alt+J\r\n")));

    QStringList boxes;
    ProgramHooks hooks;
    hooks.started = [&](AppContext& app) {
        QTimer::singleShot(0, &app.main, [&] {
            OtherClient other;
            // Start has no key and About is on its own: F1 and Alt+A are
            // free, Ctrl+Alt+J is ours.
            EXPECT_TRUE(other.canGrab(kXkF1, 0));
            EXPECT_TRUE(other.canGrab('a', XCB_MOD_MASK_1));
            EXPECT_FALSE(other.canGrab('j', kAltCtrl));
            EXPECT_TRUE(desktop::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+j")}));
            EXPECT_TRUE(testwait::pumpUntil([&] { return boxes.size() == 1; }));

            // Chosen anew: the old key is given back, the new one works.
            const std::size_t about = hotkeyRowOf(Command::About);
            onHotkeyChosen(app, about, QKeySequence(QStringLiteral("Ctrl+Alt+K")));
            EXPECT_EQ(app.state.hotkeyKeys.outcome(about), HotkeyOutcome::Held);
            EXPECT_TRUE(other.canGrab('j', kAltCtrl));
            EXPECT_TRUE(desktop::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+j")}));
            EXPECT_TRUE(desktop::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+k")}));
            EXPECT_TRUE(testwait::pumpUntil([&] { return boxes.size() == 2; }));

            // A key another client holds: taken, and the command has none.
            ASSERT_TRUE(other.grab('l', kAltCtrl));
            onHotkeyChosen(app, about, QKeySequence(QStringLiteral("Ctrl+Alt+L")));
            EXPECT_EQ(app.state.hotkeyKeys.outcome(about), HotkeyOutcome::Taken);
            EXPECT_EQ(app.state.aboutHotkeyId, hotkey::kFailedId);
            EXPECT_TRUE(other.canGrab('k', kAltCtrl));
            EXPECT_TRUE(testwait::pumpUntil([] { return QApplication::activeModalWidget() == nullptr; }));
            app.main.close();
        });
    };
    int exitCode = -1;
    driveModals([&] { exitCode = runProgram(hooks); },
                [&](QWidget& window) {
                    auto* box = qobject_cast<QMessageBox*>(&window);
                    ASSERT_NE(box, nullptr) << window.windowTitle().toStdString();
                    boxes << box->windowTitle();
                    box->button(QMessageBox::Ok)->click();
                });
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(boxes, (QStringList{"关于", "关于"}));
}

// Typed with xdotool into the stop key's field of the open settings window:
// F5, the settings command's own key, reaches the field (our keys are given
// back while it has the keyboard) and is refused with the message; then
// Ctrl+Shift+M binds the stop to it, F2 free for other clients.
TEST(ChosenHotkeysOnX11, AKeyFieldTakesTypedCombinationsOursIncluded)
{
    int argc = 1;
    char name[] = "tamrow";
    char* argv[] = {name, nullptr};
    QApplication qapp(argc, argv);
    ConfigBackup backup;

    QStringList boxes;
    QString shownAfter;
    bool f2Free = false;
    bool newKeyOurs = false;
    ProgramHooks hooks;
    hooks.started = [&](AppContext& app) {
        QTimer::singleShot(0, &app.main, [&] {
            openSettings(app);
            OtherClient other;
            f2Free = other.canGrab(kXkF1 + 1, 0);
            newKeyOurs = !other.canGrab('m', XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT);
            app.main.close();
        });
    };
    const std::size_t stop = hotkeyRowOf(Command::Stop);
    const auto typeInto = [](SettingsWindow* w, std::size_t row, const char* keys) {
        w->activateWindow();
        w->热键框[row]->setFocus(Qt::MouseFocusReason);
        EXPECT_TRUE(desktop::xdotool({QStringLiteral("key"), QString::fromUtf8(keys)}));
    };
    const auto answer = [&](QWidget& window) {
        if (auto* box = qobject_cast<QMessageBox*>(&window)) {
            boxes << box->text();
            box->accept();
            return;
        }
        auto* w = qobject_cast<SettingsWindow*>(&window);
        ASSERT_NE(w, nullptr) << window.windowTitle().toStdString();
        whenReady(
            *w, [w] { return w->windowHandle() && w->windowHandle()->isExposed() && holdsFocus(*w); },
            [&, w] {
                typeInto(w, stop, "F5");
                // Once the refusal is confirmed and the window has the
                // keyboard again, a combination of no command's.
                whenReady(
                    *w, [&, w] { return !boxes.isEmpty() && holdsFocus(*w); },
                    [&, w] {
                        typeInto(w, stop, "ctrl+shift+m");
                        whenReady(
                            *w,
                            [w, stop] {
                                return w->热键框[stop]->shownKey() == QKeySequence(QStringLiteral("Ctrl+Shift+M"));
                            },
                            [&, w] {
                                shownAfter = w->热键框[stop]->text();
                                w->按钮_取消->click();
                            });
                    });
            });
    };
    int exitCode = -1;
    driveModals([&] { exitCode = runProgram(hooks); }, answer);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(boxes, QStringList{QStringLiteral("该组合键已用于“高级”!")});
    EXPECT_EQ(shownAfter, QKeySequence(QStringLiteral("Ctrl+Shift+M")).toString(QKeySequence::NativeText));
    EXPECT_TRUE(f2Free);
    EXPECT_TRUE(newKeyOurs);
}

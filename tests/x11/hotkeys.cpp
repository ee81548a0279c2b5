// Global hot keys against a real X server, sent with plain `xdotool key`
// (XTEST), as a user's key presses arrive.
//
// Run with `--hold-keys`, this program plays another X client that grabs keys
// on request (it reads "grab <modifiers>" lines and answers "ok" or "busy").
#include "platform/platform.h"
#include "support/app_fixture.h"
#include "support/desktop_support.h"
#include "support/waits.h"

#include <QAbstractNativeEventFilter>
#include <QProcess>
#include <algorithm>
#include <iterator>
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace {

constexpr int kVkF2 = 113;
// A key of ours pressed after the key under test: its notification comes
// after any that key caused, so once it is in, nothing more is due.
constexpr int kVkSentinel = 123; // F12
const QString kSentinelKey = QStringLiteral("F12");

struct Receiver : HotkeyReceiver {
    std::vector<int> ids;
    void notify(int hotkeyId, int extra) override
    {
        EXPECT_EQ(extra, 0);
        ids.push_back(hotkeyId);
    }
};

// Whether the lock key's modifier is on, as the server reports it.
bool lockIsOn(uint16_t mask)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_query_pointer_reply_t* pointer =
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr);
    const bool on = pointer && (pointer->mask & mask);
    free(pointer);
    xcb_disconnect(connection);
    return on;
}

constexpr uint16_t kCapsLock = XCB_MOD_MASK_LOCK;
constexpr uint16_t kNumLock = XCB_MOD_MASK_2; // as Xvfb's default keymap has it

void setLock(uint16_t mask, bool on)
{
    if (lockIsOn(mask) != on)
        desktop::xdotool(
            {QStringLiteral("key"), mask == kCapsLock ? QStringLiteral("Caps_Lock") : QStringLiteral("Num_Lock")});
    ASSERT_EQ(lockIsOn(mask), on) << (mask == kCapsLock ? "Caps Lock" : "Num Lock");
}

// Another X client that grabs F1 with the modifiers it is told.
class KeyHolder {
public:
    KeyHolder()
    {
        process_.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold-keys")});
        process_.waitForStarted(testwait::kDeadlineMs);
        EXPECT_EQ(answer(), "ready");
    }
    ~KeyHolder()
    {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(testwait::kDeadlineMs))
            process_.kill();
    }
    // "ok" when the grab of F1 with these modifiers succeeded, "busy" if not.
    std::string grab(const char* modifiers)
    {
        process_.write(QByteArray("grab ") + modifiers + "\n");
        return answer();
    }

private:
    std::string answer()
    {
        while (!process_.canReadLine())
            if (!process_.waitForReadyRead(testwait::kDeadlineMs))
                return "silent";
        return process_.readLine().trimmed().toStdString();
    }
    QProcess process_;
};

class Hotkeys : public ::testing::Test {
protected:
    Hotkeys() : native(makeNativePlatform()), hotkeys(*native->services().hotkeys) {}
    ~Hotkeys() override
    {
        setLock(kCapsLock, false);
        setLock(kNumLock, false);
    }

    // Sends the key (none: only the sentinel) and returns the ids it made
    // notified.
    std::vector<int> press(const QString& key = QString())
    {
        if (sentinel_ == hotkey::kFailedId)
            sentinel_ = hotkeys.registerHotkey(owner, &receiver, hotkey::kModNone, kVkSentinel);
        EXPECT_NE(sentinel_, hotkey::kFailedId);
        receiver.ids.clear();
        QStringList keys{QStringLiteral("key")};
        if (!key.isEmpty())
            keys << key;
        EXPECT_TRUE(desktop::xdotool(keys << kSentinelKey));
        EXPECT_TRUE(
            testwait::pumpUntil([&] { return std::count(receiver.ids.begin(), receiver.ids.end(), sentinel_); }));
        std::vector<int> ids;
        std::copy_if(receiver.ids.begin(), receiver.ids.end(), std::back_inserter(ids),
                     [this](int id) { return id != sentinel_; });
        return ids;
    }

    QApplication& qapp = testApplication();
    std::unique_ptr<NativePlatform> native;
    HotkeyService& hotkeys;
    Receiver receiver;
    const WindowHandle owner = 42;

private:
    int sentinel_ = hotkey::kFailedId;
};

TEST_F(Hotkeys, EachPressIsDeliveredOnceWhateverTheLockKeys)
{
    const int f1 = hotkeys.registerHotkey(owner, &receiver, hotkey::kModNone, hotkey::kVkF1);
    const int altA = hotkeys.registerHotkey(owner, &receiver, hotkey::kModAlt, hotkey::kVkA);
    ASSERT_NE(f1, hotkey::kFailedId);
    ASSERT_NE(altA, hotkey::kFailedId);
    EXPECT_NE(f1, altA);

    struct Locks {
        bool caps, num;
    };
    for (const Locks locks : {Locks{false, false}, Locks{true, false}, Locks{false, true}, Locks{true, true}}) {
        SCOPED_TRACE(testing::Message() << "caps " << locks.caps << " num " << locks.num);
        setLock(kCapsLock, locks.caps);
        setLock(kNumLock, locks.num);
        EXPECT_EQ(press(QStringLiteral("F1")), std::vector<int>{f1});
        EXPECT_EQ(press(QStringLiteral("alt+a")), std::vector<int>{altA});
        // Other modifiers make another combination, which is not registered.
        EXPECT_TRUE(press(QStringLiteral("ctrl+F1")).empty());
        EXPECT_TRUE(press(QStringLiteral("a")).empty());
    }
}

TEST_F(Hotkeys, DeliveredWhileAnotherProgramHasTheFocus)
{
    desktop::ForeignWindow other(QStringLiteral("tamrow-focus"), QPoint(200, 200));
    ASSERT_TRUE(desktop::xdotool({"windowactivate", "--sync", QString::number(other.client())}));
    const int f1 = hotkeys.registerHotkey(owner, &receiver, hotkey::kModNone, hotkey::kVkF1);
    EXPECT_EQ(press(QStringLiteral("F1")), std::vector<int>{f1});
}

// Counts the key presses the server sends this process, auto-repeats among
// them; it looks before the hot-key service and lets every event through.
class KeyPressCounter : public QAbstractNativeEventFilter {
public:
    KeyPressCounter() { QCoreApplication::instance()->installNativeEventFilter(this); }
    ~KeyPressCounter() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType == "xcb_generic_event_t"
            && (static_cast<xcb_generic_event_t*>(message)->response_type & 0x7F) == XCB_KEY_PRESS)
            ++presses;
        return false;
    }
    int presses = 0;
};

TEST_F(Hotkeys, AHeldKeyIsDeliveredOnceNotPerRepeat)
{
    const int f1 = hotkeys.registerHotkey(owner, &receiver, hotkey::kModNone, hotkey::kVkF1);
    KeyPressCounter counter;
    ASSERT_TRUE(desktop::xdotool({"keydown", "F1"}));
    // Held until the server has repeated the key twice.
    EXPECT_TRUE(testwait::pumpUntil([&] { return counter.presses >= 3; })) << counter.presses;
    ASSERT_TRUE(desktop::xdotool({"keyup", "F1"}));
    const std::vector<int> whileHeld = receiver.ids;
    const std::vector<int> after = press();
    std::vector<int> all = whileHeld;
    all.insert(all.end(), after.begin(), after.end());
    EXPECT_EQ(all, std::vector<int>{f1});
    EXPECT_EQ(press(QStringLiteral("F1")), std::vector<int>{f1});
}

TEST_F(Hotkeys, AKeyHeldElsewhereFailsWithNothingLeftGrabbedAndOthersWork)
{
    KeyHolder holder;
    ASSERT_EQ(holder.grab("none"), "ok"); // F1 alone, without lock keys

    EXPECT_EQ(hotkeys.registerHotkey(owner, &receiver, hotkey::kModNone, hotkey::kVkF1), hotkey::kFailedId);
    // Our grabs of F1 with the lock keys were given back: the other client
    // can take them.
    EXPECT_EQ(holder.grab("lock"), "ok");
    EXPECT_EQ(holder.grab("num"), "ok");
    EXPECT_EQ(holder.grab("lock+num"), "ok");

    const int f2 = hotkeys.registerHotkey(owner, &receiver, hotkey::kModNone, kVkF2);
    ASSERT_NE(f2, hotkey::kFailedId);
    EXPECT_EQ(press(QStringLiteral("F2")), std::vector<int>{f2});
    EXPECT_TRUE(press(QStringLiteral("F1")).empty());
}

TEST_F(Hotkeys, UnregisterGivesTheKeyBack)
{
    const int f1 = hotkeys.registerHotkey(owner, &receiver, hotkey::kModNone, hotkey::kVkF1);
    ASSERT_NE(f1, hotkey::kFailedId);
    EXPECT_FALSE(hotkeys.unregisterHotkey(owner + 1, f1)) << "another owner's";
    ASSERT_TRUE(hotkeys.unregisterHotkey(owner, f1));
    EXPECT_FALSE(hotkeys.unregisterHotkey(owner, f1));
    EXPECT_TRUE(press(QStringLiteral("F1")).empty());
    KeyHolder holder;
    EXPECT_EQ(holder.grab("none"), "ok");
    EXPECT_EQ(holder.grab("lock+num"), "ok");
}

TEST_F(Hotkeys, RefusedRegistrationsAndIdsThatAreNeverTheFailureValue)
{
    const int f1 = hotkeys.registerHotkey(owner, &receiver, hotkey::kModNone, hotkey::kVkF1);
    ASSERT_NE(f1, hotkey::kFailedId);
    EXPECT_EQ(hotkeys.registerHotkey(owner, &receiver, hotkey::kModNone, hotkey::kVkF1), hotkey::kFailedId)
        << "the same combination twice";
    EXPECT_EQ(hotkeys.registerHotkey(owner, &receiver, hotkey::kModNone, 0x07), hotkey::kFailedId) << "no such key";
    EXPECT_EQ(hotkeys.registerHotkey(owner, nullptr, hotkey::kModNone, kVkF2), hotkey::kFailedId);
    // The window manager holds logo+F1 (openbox's default bindings).
    EXPECT_EQ(hotkeys.registerHotkey(owner, &receiver, 8, hotkey::kVkF1), hotkey::kFailedId);

    std::vector<int> ids{f1};
    for (int vk = hotkey::kVkF1 + 1; vk <= hotkey::kVkF5; ++vk)
        ids.push_back(hotkeys.registerHotkey(owner, &receiver, hotkey::kModNone, vk));
    ids.push_back(hotkeys.registerHotkey(owner, &receiver, hotkey::kModControl | hotkey::kModShift, 'Z'));
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    EXPECT_EQ(std::count(ids.begin(), ids.end(), hotkey::kFailedId), 0);
    EXPECT_EQ(press(QStringLiteral("ctrl+shift+z")), std::vector<int>{ids.back()});
}

// The other client: grabs F1 on its own connection as asked.
int holdKeys()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return 1;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection);
    xcb_keycode_t* keycodes = xcb_key_symbols_get_keycode(symbols, 0xFFBE); // F1
    std::cout << "ready" << std::endl;
    std::string command, modifiers;
    while (std::cin >> command >> modifiers) {
        uint16_t mask = 0;
        if (modifiers.find("lock") != std::string::npos)
            mask |= XCB_MOD_MASK_LOCK;
        if (modifiers.find("num") != std::string::npos)
            mask |= XCB_MOD_MASK_2;
        xcb_generic_error_t* error =
            xcb_request_check(connection, xcb_grab_key_checked(connection, 0, root, mask, keycodes[0],
                                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        std::cout << (error ? "busy" : "ok") << std::endl;
        free(error);
    }
    free(keycodes);
    xcb_key_symbols_free(symbols);
    xcb_disconnect(connection);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--hold-keys") == 0)
        return holdKeys();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

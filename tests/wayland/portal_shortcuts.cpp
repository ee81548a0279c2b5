// The hot keys through the desktop's GlobalShortcuts portal, against a fake
// portal on a private bus (tests/wayland/fake_global_shortcuts.py; the
// session's own portal, like sway's and GNOME's, has no such interface):
// the real program binds its keys there with their triggers (the keys of
// its config.ini as the preferred ones), and the portal's Activated signal
// runs the key's command.
#include "support/app_fixture.h"
#include "support/cast_support.h"
#include "support/tamrow_program.h"

#include "platform/wayland/probed_hotkeys.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QMap>
#include <QStringEncoder>
#include <gtest/gtest.h>

#include <optional>

using namespace wayland_test;

namespace {

const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kFakeControl = QStringLiteral("org.tamrow.test.FakeShortcuts");

// The fake portal on `bus`, stopped by its PID.
class FakeShortcutsPortal {
public:
    explicit FakeShortcutsPortal(const PrivateBus& bus) : connection_(bus.connect(QStringLiteral("tamrow-private")))
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::ForwardedChannels);
        process_.start(QStringLiteral("/usr/bin/python3"),
                       {QStringLiteral(TAMROW_SOURCE_DIR "/tests/wayland/fake_global_shortcuts.py")});
    }
    ~FakeShortcutsPortal()
    {
        process_.terminate();
        if (!process_.waitForFinished(kDeadlineMs))
            process_.kill();
        process_.waitForFinished(kDeadlineMs);
    }

    bool waitUntilOnTheBus()
    {
        return pumpUntil([&] {
            return process_.state() != QProcess::NotRunning && connection_.isConnected()
                   && connection_.interface()->isServiceRegistered(kPortal).value();
        });
    }

    // The shortcuts bound in its open sessions: id -> trigger.
    std::optional<QMap<QString, QString>> bound()
    {
        std::optional<QDBusMessage> reply = call(QStringLiteral("Bound"), {});
        if (!reply)
            return std::nullopt;
        QMap<QString, QString> shortcuts;
        const QDBusArgument argument = reply->arguments().value(0).value<QDBusArgument>();
        argument.beginArray();
        while (!argument.atEnd()) {
            QString id, trigger, description;
            argument.beginStructure();
            argument >> id >> trigger >> description;
            argument.endStructure();
            shortcuts.insert(id, trigger);
            descriptions_.insert(id, description);
        }
        argument.endArray();
        return shortcuts;
    }
    QString description(const QString& id) const { return descriptions_.value(id); }

    // Sends Activated for the shortcut, as a press of its key would.
    bool activate(const QString& id)
    {
        std::optional<QDBusMessage> reply = call(QStringLiteral("Activate"), {id});
        return reply && reply->arguments().value(0).toBool();
    }

    // From now on the GlobalShortcuts version is answered only at
    // releaseVersion(), as by a slow portal.
    bool holdVersion() { return call(QStringLiteral("HoldVersion"), {}).has_value(); }
    bool releaseVersion() { return call(QStringLiteral("ReleaseVersion"), {}).has_value(); }
    // The version's askers waiting for an answer.
    uint heldVersionAsks()
    {
        std::optional<QDBusMessage> reply = call(QStringLiteral("HeldVersionAsks"), {});
        return reply ? reply->arguments().value(0).toUInt() : 0;
    }

    // From now on the ScreenCast AvailableSourceTypes is answered only at
    // releaseSourceTypes(), with `types` (then at once).
    bool holdSourceTypes() { return call(QStringLiteral("HoldSourceTypes"), {}).has_value(); }
    bool releaseSourceTypes(uint types)
    {
        return call(QStringLiteral("ReleaseSourceTypes"), {QVariant::fromValue(types)}).has_value();
    }
    uint heldSourceTypeAsks()
    {
        std::optional<QDBusMessage> reply = call(QStringLiteral("HeldSourceTypeAsks"), {});
        return reply ? reply->arguments().value(0).toUInt() : 0;
    }

    const QDBusConnection& connection() const { return connection_; }

private:
    std::optional<QDBusMessage> call(const QString& method, const QVariantList& arguments)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(kPortal, kPortalPath, kFakeControl, method);
        message.setArguments(arguments);
        QDBusPendingCallWatcher watcher(connection_.asyncCall(message));
        if (!pumpUntil([&] { return watcher.isFinished(); }) || watcher.isError())
            return std::nullopt;
        return watcher.reply();
    }

    QDBusConnection connection_;
    QProcess process_;
    QMap<QString, QString> descriptions_;
};

// Whether the portal on `bus` offers the hot keys, as the program learns it.
bool portalKeysOffered(const QDBusConnection& bus)
{
    ProbedHotkeys probe(bus);
    bool told = false;
    probe.onServiceChanged([&] { told = true; });
    EXPECT_TRUE(pumpUntil([&] { return told; })) << "the portal's answer never came";
    return probe.hasKey(hotkey::kModNone, hotkey::kVkF1);
}

TEST(PortalShortcuts, OfferedOnlyWhereThePortalHasTheInterface)
{
    testApplication();
    // The session's portal (wlroots backend) casts the screen but has no
    // global shortcuts.
    EXPECT_FALSE(portalKeysOffered(QDBusConnection::sessionBus()));
    const PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty());
    // No portal on the bus at all.
    EXPECT_FALSE(portalKeysOffered(bus.connect(QStringLiteral("tamrow-private"))));
    FakeShortcutsPortal portal(bus);
    ASSERT_TRUE(portal.waitUntilOnTheBus());
    EXPECT_TRUE(portalKeysOffered(portal.connection()));
}

// A portal slow to say whether it has the hot keys does not hold the
// program still: it answers its command line while the question waits, and
// binds its keys once the answer comes.
TEST(PortalShortcuts, TheProgramAnswersWhileThePortalKeepsItWaiting)
{
    testApplication();
    const PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty());
    FakeShortcutsPortal portal(bus);
    ASSERT_TRUE(portal.waitUntilOnTheBus());
    ASSERT_TRUE(portal.holdVersion());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    Program program(environment);
    ASSERT_TRUE(program.start()) << program.output().toStdString();
    ASSERT_TRUE(pumpUntil([&] { return portal.heldVersionAsks() > 0; }))
        << "the program never asked for the version: " << program.output().toStdString();

    // Answered while the question is still unanswered.
    EXPECT_TRUE(program.command({QStringLiteral("--stop")}).err.contains(QStringLiteral("没有正在进行的录制")));
    EXPECT_GT(portal.heldVersionAsks(), 0U) << "the question was answered before";

    ASSERT_TRUE(portal.releaseVersion());
    std::optional<QMap<QString, QString>> bound;
    EXPECT_TRUE(pumpUntil([&] { return (bound = portal.bound()) && bound->size() == 7; }))
        << "the program's keys were not bound after the late answer: " << program.output().toStdString();
    expectCleanOutput(program.finish());
}

// On a desktop whose portal may stream single windows, the question which
// sources it has does not hold the program still either; an answer without
// windows takes the window choice away.
TEST(PortalShortcuts, TheProgramAnswersWhileThePortalKeepsItsSourcesWaiting)
{
    testApplication();
    const PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty());
    FakeShortcutsPortal portal(bus);
    ASSERT_TRUE(portal.waitUntilOnTheBus());
    ASSERT_TRUE(portal.holdSourceTypes());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
    Program program(environment);
    ASSERT_TRUE(program.start()) << program.output().toStdString();
    ASSERT_TRUE(pumpUntil([&] { return portal.heldSourceTypeAsks() > 0; }))
        << "the program never asked for the source types: " << program.output().toStdString();

    EXPECT_TRUE(program.command({QStringLiteral("--stop")}).err.contains(QStringLiteral("没有正在进行的录制")));
    EXPECT_GT(portal.heldSourceTypeAsks(), 0U) << "the question was answered before";

    // Monitors only.
    ASSERT_TRUE(portal.releaseSourceTypes(1));
    QString output;
    EXPECT_TRUE(pumpUntil([&] {
        output += program.output();
        return output.contains(QStringLiteral("the window choice is off"));
    })) << "the late answer left the window choice: "
        << output.toStdString();
    expectCleanOutput(output + program.finish());
}

TEST(PortalShortcuts, TheProgramBindsItsKeysAndAnActivationRunsTheCommand)
{
    testApplication();
    const PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty());
    FakeShortcutsPortal portal(bus);
    ASSERT_TRUE(portal.waitUntilOnTheBus());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    Program program(environment);
    ASSERT_TRUE(program.start()) << program.output().toStdString();

    const QMap<QString, QString> expected = {
        {QStringLiteral("f1"), QStringLiteral("F1")},           {QStringLiteral("f2"), QStringLiteral("F2")},
        {QStringLiteral("f3"), QStringLiteral("F3")},           {QStringLiteral("f4"), QStringLiteral("F4")},
        {QStringLiteral("f5"), QStringLiteral("F5")},           {QStringLiteral("alt-a"), QStringLiteral("ALT+a")},
        {QStringLiteral("ctrl-f2"), QStringLiteral("CTRL+F2")},
    };
    std::optional<QMap<QString, QString>> bound;
    ASSERT_TRUE(pumpUntil([&] { return (bound = portal.bound()) && bound->size() == expected.size(); }))
        << "the program's keys were not bound: " << program.output().toStdString();
    EXPECT_EQ(*bound, expected);
    EXPECT_EQ(portal.description(QStringLiteral("f1")), QStringLiteral("Tamrow 开始录制"));
    EXPECT_EQ(portal.description(QStringLiteral("ctrl-f2")), QStringLiteral("Tamrow 暂停/继续录制"));

    // Nothing is open before: a preview is refused for another reason.
    const Outcome before = program.command({QStringLiteral("--preview")});
    ASSERT_FALSE(before.err.contains(QStringLiteral("请先关闭 Tamrow 打开的窗口"))) << before.err.toStdString();
    // Alt+A pressed on the desktop opens About, which then holds the
    // commands that wait for the user.
    ASSERT_TRUE(portal.activate(QStringLiteral("alt-a")));
    Outcome held;
    EXPECT_TRUE(pumpUntil([&] {
        held = program.command({QStringLiteral("--preview")});
        return held.err.contains(QStringLiteral("请先关闭 Tamrow 打开的窗口"));
    })) << "the activation ran nothing: "
        << held.err.toStdString();
    expectCleanOutput(program.finish());
}

// The keys chosen in config.ini are asked for as the preferred triggers; a
// command without a key binds nothing, and a key the portal cannot be asked
// for (punctuation) is left out.
TEST(PortalShortcuts, TheChosenKeysAreThePreferredTriggers)
{
    testApplication();
    const PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty());
    FakeShortcutsPortal portal(bus);
    ASSERT_TRUE(portal.waitUntilOnTheBus());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    Program program(environment);
    {
        QFile file(program.setting(QStringLiteral("config.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QStringEncoder gbk("GBK");
        file.write(
            gbk.encode(QStringLiteral("[热键]\r\n开始=Ctrl+Alt+R\r\n停止=\r\n预览=Ctrl+,\r\n关于=Shift+F12\r\n")));
    }
    ASSERT_TRUE(program.start()) << program.output().toStdString();

    const QMap<QString, QString> expected = {
        {QStringLiteral("ctrl-alt-r"), QStringLiteral("CTRL+ALT+r")},
        {QStringLiteral("f4"), QStringLiteral("F4")},
        {QStringLiteral("f5"), QStringLiteral("F5")},
        {QStringLiteral("shift-f12"), QStringLiteral("SHIFT+F12")},
        {QStringLiteral("ctrl-f2"), QStringLiteral("CTRL+F2")},
    };
    std::optional<QMap<QString, QString>> bound;
    ASSERT_TRUE(pumpUntil([&] { return (bound = portal.bound()) && bound->size() == expected.size(); }))
        << "the program's keys were not bound: " << program.output().toStdString();
    EXPECT_EQ(*bound, expected);

    ASSERT_TRUE(portal.activate(QStringLiteral("shift-f12")));
    Outcome held;
    EXPECT_TRUE(pumpUntil([&] {
        held = program.command({QStringLiteral("--preview")});
        return held.err.contains(QStringLiteral("请先关闭 Tamrow 打开的窗口"));
    })) << "the activation ran nothing: "
        << held.err.toStdString();
    expectCleanOutput(program.finish());
}

} // namespace

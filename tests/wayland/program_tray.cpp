// The real program's tray item on the Wayland session's bus (the session's
// StatusNotifierWatcher stands for the desktop's tray): it is listed once
// the program runs, its tip and icon show the recording while one runs, as
// on X11, and go back to the program's own after the stop.
#include "support/app_fixture.h"
#include "support/cast_support.h"
#include "support/tamrow_program.h"
#include "support/tray_items.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace wayland_test;

namespace {

// The item of the process `pid`; empty until it is listed.
QString itemOf(qint64 pid)
{
    for (const QString& item : registeredTrayItems())
        if (busNameOwnerPid(trayItemService(item)) == pid)
            return trayItemService(item);
    return {};
}

TEST(ProgramTray, ItemShowsTheRecordingAndGoesBackAfterTheStop)
{
    testApplication();
    Program program(QProcessEnvironment::systemEnvironment());
    ASSERT_TRUE(program.start()) << program.output().toStdString();
    QString service;
    ASSERT_TRUE(pumpUntil([&] { return !(service = itemOf(program.pid())).isEmpty(); }))
        << "the program's tray item is not on the bus: " << program.output().toStdString();
    std::optional<TrayTip> tip;
    ASSERT_TRUE(pumpUntil([&] { return (tip = trayItemTip(service)) && tip->title == QStringLiteral("Tamrow"); }))
        << (tip ? tip->title.toStdString() : std::string("no tip"));
    const QByteArray idleIcon = trayItemIcon(service);
    ASSERT_FALSE(idleIcon.isEmpty());

    const Outcome started = program.command({QStringLiteral("--start"), QStringLiteral("full")});
    ASSERT_EQ(started.code, 0) << started.err.toStdString() << program.output().toStdString();
    // The tip counts the recording's frames and seconds; the icon gets its mark.
    EXPECT_TRUE(pumpUntil([&] {
        return (tip = trayItemTip(service)) && tip->title.startsWith(QStringLiteral("Tamrow 录制中: 帧数 "))
               && tip->title.contains(QStringLiteral("时间"));
    })) << (tip ? tip->title.toStdString() : std::string("no tip"));
    QByteArray icon;
    EXPECT_TRUE(pumpUntil([&] { return !(icon = trayItemIcon(service)).isEmpty() && icon != idleIcon; }))
        << "the icon shows no recording";

    ASSERT_EQ(program.command({QStringLiteral("--stop")}).code, 0);
    EXPECT_TRUE(pumpUntil([&] { return (tip = trayItemTip(service)) && tip->title == QStringLiteral("Tamrow"); }))
        << (tip ? tip->title.toStdString() : std::string("no tip"));
    EXPECT_TRUE(pumpUntil([&] { return trayItemIcon(service) == idleIcon; })) << "the icon kept the recording's mark";
    expectCleanOutput(program.finish());
    EXPECT_TRUE(pumpUntil([&] {
        const QStringList items = registeredTrayItems();
        return std::none_of(items.begin(), items.end(),
                            [&](const QString& item) { return trayItemService(item) == service; });
    })) << "the ended program's item stayed listed";
}

} // namespace

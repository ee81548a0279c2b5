// Faults around the real program's recording on the headless Wayland
// session: a new run of the program starts through the grant the desktop
// gave the run before (its restore token is read and passed to the portal,
// seen on the bus), and a second start while one records is refused with
// nothing lost.
#include "support/app_fixture.h"
#include "support/cast_support.h"
#include "support/gif_decode.h"
#include "support/tamrow_program.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace wayland_test;

namespace {

// dbus-monitor on the session bus, watching the portal's SelectSources
// calls; stopped by its PID.
class SelectSourcesMonitor {
public:
    SelectSourcesMonitor()
    {
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(QStringLiteral("dbus-monitor"),
                       {QStringLiteral("--session"),
                        QStringLiteral("type='method_call',interface='org.freedesktop.portal.ScreenCast',"
                                       "member='SelectSources'")});
    }
    ~SelectSourcesMonitor()
    {
        process_.terminate();
        if (!process_.waitForFinished(kDeadlineMs))
            process_.kill();
        process_.waitForFinished(kDeadlineMs);
    }
    // It monitors once the bus took its name back (it became a monitor).
    bool waitUntilListening()
    {
        return pumpUntil([&] {
            output_ += QString::fromUtf8(process_.readAll());
            return output_.contains(QStringLiteral("NameLost"));
        });
    }
    bool waitFor(const QString& text)
    {
        return pumpUntil([&] {
            output_ += QString::fromUtf8(process_.readAll());
            return output_.contains(text);
        });
    }
    const QString& output() const { return output_; }

private:
    QProcess process_;
    QString output_;
};

QString readToken(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

TEST(RecordingFaults, ASecondRunStartsThroughTheKeptGrantAndASecondStartIsRefused)
{
    testApplication();
    Program program(QProcessEnvironment::systemEnvironment());
    ASSERT_TRUE(program.start()) << program.output().toStdString();
    ASSERT_EQ(program.command({QStringLiteral("--start"), QStringLiteral("full")}).code, 0)
        << program.output().toStdString();
    ASSERT_EQ(program.command({QStringLiteral("--stop")}).code, 0);
    const QString token = readToken(program.setting(QStringLiteral("portal-token")));
    ASSERT_FALSE(token.isEmpty()) << "the first run kept no grant";
    // Ended, the unsaved recording goes (a signal asks nothing).
    expectCleanOutput(program.finish());

    // The next run of the program passes the kept token when it asks.
    SelectSourcesMonitor monitor;
    ASSERT_TRUE(monitor.waitUntilListening()) << monitor.output().toStdString();
    ASSERT_TRUE(program.start()) << program.output().toStdString();
    const Outcome started = program.command({QStringLiteral("--start"), QStringLiteral("full")});
    ASSERT_EQ(started.code, 0) << started.err.toStdString() << program.output().toStdString();
    // The call's options come in their keys' order; "types" is the last.
    ASSERT_TRUE(monitor.waitFor(QStringLiteral("member=SelectSources")) && monitor.waitFor(QStringLiteral("\"types\"")))
        << "no SelectSources seen: " << monitor.output().toStdString();
    EXPECT_TRUE(monitor.output().contains(QStringLiteral("\"restore_token\"")) && monitor.output().contains(token))
        << "the kept token was not passed: " << monitor.output().toStdString();

    // A second start while it records is refused; the recording goes on.
    const Outcome again = program.command({QStringLiteral("--start"), QStringLiteral("full")});
    EXPECT_EQ(again.code, 1);
    EXPECT_TRUE(again.err.contains(QStringLiteral("正在录制中"))) << again.err.toStdString();
    const Outcome toggledOff = program.command({QStringLiteral("--stop")});
    ASSERT_EQ(toggledOff.code, 0) << toggledOff.err.toStdString();
    const QString gif = program.file(QStringLiteral("F.gif"));
    const Outcome saved = program.command({QStringLiteral("--save"), gif});
    ASSERT_EQ(saved.code, 0) << saved.err.toStdString();
    QString error;
    const std::optional<testgif::DecodedGif> decoded = testgif::decodeGifFile(gif, &error);
    ASSERT_TRUE(decoded) << error.toStdString();
    EXPECT_FALSE(decoded->frames.empty());
    expectCleanOutput(program.finish());
}

} // namespace

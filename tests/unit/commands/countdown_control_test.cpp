// The command line's start with a countdown set: answered once the
// recording has really begun, or refused when the countdown was called
// off; a start during the countdown is refused, a stop or a toggle calls it
// off.
#include "support/app_fixture.h"

#include "app/control_routes.h"
#include "app/control_texts.h"
#include "recording/countdown_run.h"
#include "recording/recording_control.h"
#include "support/waits.h"
#include "ui/countdown_window.h"

#include <QTimer>

#include <optional>

namespace {

class CountdownControl : public AppFixture {
protected:
    CountdownControl() { s().countdown.setSeconds(2); }

    // Runs the request; its answer is kept when it comes.
    void send(ControlCommand command, std::optional<ControlAnswer>& answer)
    {
        runControlRequest(*app, ControlRequest{command, {}, {}}, [&answer](const ControlAnswer& given) {
            EXPECT_FALSE(answer) << "answered twice";
            answer = given;
        });
    }
    ControlAnswer now(ControlCommand command)
    {
        std::optional<ControlAnswer> answer;
        send(command, answer);
        EXPECT_TRUE(answer) << "not answered at once";
        return answer.value_or(ControlAnswer{});
    }
    // Lets the event loop run for several turns of the countdown's timer
    // and of the start's wait for it, however slow the machine.
    void runEvents()
    {
        int ticks = 0;
        QTimer turns;
        turns.setInterval(CountdownWindow::kTickMs);
        QObject::connect(&turns, &QTimer::timeout, [&ticks] { ++ticks; });
        turns.start();
        EXPECT_TRUE(testwait::pumpTicks(ticks, 3));
    }
};

TEST_F(CountdownControl, StartIsAnsweredOnceTheRecordingHasBegun)
{
    std::optional<ControlAnswer> started;
    send(ControlCommand::Start, started);
    EXPECT_TRUE(countdownRuns(*app));
    runEvents();
    EXPECT_FALSE(started) << "answered during the countdown";

    // A second start is refused; the countdown goes on.
    const ControlAnswer again = now(ControlCommand::Start);
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.message, control_text::kCountingDown);
    EXPECT_TRUE(countdownRuns(*app));

    fake.clock.monotonic += 2000;
    ASSERT_TRUE(testwait::pumpUntil([&] { return started.has_value(); }));
    EXPECT_TRUE(started->ok) << started->message.toStdString();
    EXPECT_EQ(started->message, QStringLiteral("开始录制!"));
    EXPECT_TRUE(recordingRuns(*app));
    EXPECT_EQ(s().clock.startedAtMs(), fake.clock.monotonic);
}

TEST_F(CountdownControl, StopOrToggleDuringTheCountCallsItOffAndTheStartIsRefused)
{
    for (const ControlCommand off : {ControlCommand::Stop, ControlCommand::Toggle}) {
        std::optional<ControlAnswer> started;
        send(ControlCommand::Start, started);
        ASSERT_TRUE(countdownRuns(*app));
        const ControlAnswer stopped = now(off);
        EXPECT_TRUE(stopped.ok) << stopped.message.toStdString();
        EXPECT_EQ(stopped.message, QStringLiteral("倒计时已取消!"));
        EXPECT_FALSE(countdownRuns(*app));
        ASSERT_TRUE(testwait::pumpUntil([&] { return started.has_value(); }));
        EXPECT_FALSE(started->ok);
        EXPECT_EQ(started->message, QStringLiteral("倒计时已取消!"));
        fake.clock.monotonic += 5000;
        runEvents();
        EXPECT_FALSE(recordingRuns(*app));
    }
    // With nothing counting or recording, the stop is refused as before.
    EXPECT_EQ(now(ControlCommand::Stop).message, control_text::kNotRecording);
}

} // namespace

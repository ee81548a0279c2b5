// The signals that ask the program to end reach it as a call from the event
// loop, never inside the signal handler; a second one ends it the default way.
#include "platform/termination_signals.h"
#include "support/app_fixture.h"
#include "support/waits.h"

#include <QCoreApplication>
#include <csignal>
#include <gtest/gtest.h>

namespace {

void (*disposition(int signo))(int)
{
    struct sigaction current {};
    sigaction(signo, nullptr, &current);
    return current.sa_handler;
}

} // namespace

TEST(TerminationSignals, EachSignalIsCalledBackFromTheEventLoopOnce)
{
    testApplication();
    for (const int signo : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signo);
        int calls = 0;
        {
            const TerminationSignals watch([&calls] { ++calls; });
            EXPECT_NE(disposition(signo), SIG_DFL);
            ASSERT_EQ(std::raise(signo), 0);
            EXPECT_EQ(calls, 0); // not inside the handler
            ASSERT_TRUE(testwait::pumpUntil([&calls] { return calls > 0; }));
            QCoreApplication::processEvents();
            EXPECT_EQ(calls, 1);
            // The next one of its kind would end the program at once.
            EXPECT_EQ(disposition(signo), SIG_DFL);
        }
        for (const int other : {SIGTERM, SIGINT, SIGHUP})
            EXPECT_EQ(disposition(other), SIG_DFL);
    }
}

// Started under nohup: SIGHUP stays ignored, the others are watched, and
// each gets back what it had.
TEST(TerminationSignals, AnIgnoredSignalStaysIgnored)
{
    testApplication();
    std::signal(SIGHUP, SIG_IGN);
    int calls = 0;
    {
        const TerminationSignals watch([&calls] { ++calls; });
        EXPECT_EQ(disposition(SIGHUP), SIG_IGN);
        EXPECT_NE(disposition(SIGTERM), SIG_DFL);
        ASSERT_EQ(std::raise(SIGHUP), 0);
        QCoreApplication::processEvents();
        EXPECT_EQ(calls, 0);
    }
    EXPECT_EQ(disposition(SIGHUP), SIG_IGN);
    EXPECT_EQ(disposition(SIGTERM), SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
}

// The single-instance channel as the command line uses it: a request line
// reaches the running instance's handler from its event loop and the answer
// line comes back; an instance that does not answer leaves the asker waiting
// no longer than its deadline; requests that come before the handler is set
// wait for it; a bare second start still shows the running one.
#include "support/app_fixture.h"

#include "app/single_instance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

namespace {

class Channel : public ::testing::Test {
protected:
    Channel()
    {
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        testApplication();
        static int count = 0;
        key = QStringLiteral("unit%1x%2").arg(QCoreApplication::applicationPid()).arg(++count);
    }
    ~Channel() override { qunsetenv("XDG_RUNTIME_DIR"); }

    // Asks from another thread while this one runs the running instance's
    // event loop.
    SingleInstance::Answer ask(const QByteArray& line, int answerMs)
    {
        SingleInstance::Answer answer;
        std::atomic<bool> done{false};
        std::thread asker([&] {
            answer = SingleInstance::ask(key, line, answerMs);
            done = true;
        });
        QElapsedTimer waited;
        waited.start();
        while (!done && waited.elapsed() < 60'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        asker.join();
        return answer;
    }

    QTemporaryDir runtime;
    QString key;
};

TEST_F(Channel, ARequestIsAnsweredFromTheEventLoopAndAShowStillShows)
{
    EXPECT_EQ(ask("{}\n", 1000).asked, SingleInstance::Asked::NotRunning);

    SingleInstance running(key);
    ASSERT_FALSE(running.handOverToRunning());
    QByteArray received;
    int shown = 0;
    running.onShowRequested([&shown] { ++shown; });
    running.onRequest([&received](const QByteArray& line, const SingleInstance::Reply& reply) {
        received = line;
        reply("answer " + line + "\n");
    });
    const SingleInstance::Answer answer = ask("{\"x\":1}\n", 30'000);
    EXPECT_EQ(answer.asked, SingleInstance::Asked::Answered);
    EXPECT_EQ(answer.line, QByteArray("answer {\"x\":1}"));
    EXPECT_EQ(received, QByteArray("{\"x\":1}"));

    EXPECT_EQ(ask("show\n", 30'000).asked, SingleInstance::Asked::Closed);
    EXPECT_EQ(shown, 1);
}

TEST_F(Channel, AnInstanceThatDoesNotAnswerIsGivenUpAtTheDeadline)
{
    SingleInstance running(key);
    ASSERT_FALSE(running.handOverToRunning());
    std::vector<SingleInstance::Reply> kept; // never called
    running.onRequest([&kept](const QByteArray&, SingleInstance::Reply reply) { kept.push_back(std::move(reply)); });
    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(ask("{}\n", 300).asked, SingleInstance::Asked::NoAnswer);
    EXPECT_GE(waited.elapsed(), 300);
    ASSERT_EQ(kept.size(), 1u);
    // The asker has gone: a late answer goes nowhere.
    QCoreApplication::processEvents();
    kept.front()("late\n");
}

TEST_F(Channel, RequestsBeforeTheHandlerWaitForIt)
{
    SingleInstance running(key);
    ASSERT_FALSE(running.handOverToRunning());
    SingleInstance::Answer answer;
    std::atomic<bool> done{false};
    std::thread asker([&] {
        answer = SingleInstance::ask(key, "early\n", 30'000);
        done = true;
    });
    // The request has arrived and waits: no handler yet.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(done);
    running.onRequest([](const QByteArray& line, const SingleInstance::Reply& reply) { reply(line + " seen\n"); });
    while (!done && waited.elapsed() < 60'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    asker.join();
    EXPECT_EQ(answer.asked, SingleInstance::Asked::Answered);
    EXPECT_EQ(answer.line, QByteArray("early seen"));
}

} // namespace

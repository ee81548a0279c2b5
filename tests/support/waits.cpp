#include "support/waits.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace testwait {

bool pumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return done();
        // Sleeps until an event comes, a short timer at the latest: the
        // condition may change on another thread.
        QEventLoop idle;
        QTimer::singleShot(2, &idle, &QEventLoop::quit);
        idle.exec();
    }
    return true;
}

bool pumpTicks(const int& ticks, int count)
{
    const int until = ticks + count;
    return pumpUntil([&] { return ticks >= until; });
}

} // namespace testwait

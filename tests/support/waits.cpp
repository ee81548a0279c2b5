#include "support/waits.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace testwait {

bool pumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

bool pumpTicks(const int& ticks, int count)
{
    const int until = ticks + count;
    return pumpUntil([&] { return ticks >= until; });
}

} // namespace testwait

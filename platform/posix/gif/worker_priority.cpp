// On Linux the nice level and the scheduling policy are each thread's own.
#include "gif/worker_priority.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace gif {

namespace {

// Below the default 0, above the lowest 19: other background work on the
// machine keeps its share against the recording's encoder.
constexpr int kWorkerNice = 10;

} // namespace

void lowerThisThreadPriority()
{
    // A batch thread is never let preempt an interactive one when it wakes.
    sched_param param{};
    sched_setscheduler(0, SCHED_BATCH, &param);
    const auto thread = id_t(syscall(SYS_gettid));
    if (getpriority(PRIO_PROCESS, thread) < kWorkerNice)
        setpriority(PRIO_PROCESS, thread, kWorkerNice);
}

} // namespace gif

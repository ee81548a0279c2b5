// The encoder's worker threads on Linux: the process's CPU affinity, the
// kernel's thread names, and OpenMP found at run time.
#include "gif/worker_threads.h"

#include <algorithm>
#include <dlfcn.h>
#include <pthread.h>
#include <sched.h>
#include <thread>

namespace gif {

int availableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

void nameThisThread(const QString& name)
{
    // The kernel keeps 15 bytes of a thread's name.
    pthread_setname_np(pthread_self(), name.toUtf8().left(15).constData());
}

void keepLibrariesSingleThreaded()
{
    // libimagequant is built with OpenMP; its runtime is loaded with it. The
    // setting is per thread and covers the parallel regions this thread starts.
    // (Letting the first frame, which others wait on, use a team was tried:
    // OpenMP's spinning threads cost far more than they gave on a busy machine.)
    using SetThreads = void (*)(int);
    if (auto set = reinterpret_cast<SetThreads>(dlsym(RTLD_DEFAULT, "omp_set_num_threads")))
        set(1);
}

} // namespace gif

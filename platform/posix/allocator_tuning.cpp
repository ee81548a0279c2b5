#include "platform/allocator_tuning.h"

#include <malloc.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// How much the memory resident but not in use may grow over what stayed
// after the last release before it is handed back again: a few frames at
// the largest screens, so that an idle program is left alone.
constexpr long long kSlackBytes = 96ll << 20;
constexpr auto kPeriod = std::chrono::seconds(1);
// The least time between two releases. The workers free a frame's buffers
// and take them again at every frame; each release hands those back too,
// and every page of them then costs a fault again (on eight workers at
// 1920 x 1080 a release took 50 ms and the unused memory was back within a
// second), so they are handed back no more often than this.
constexpr auto kLeastInterval = std::chrono::seconds(10);

long long residentBytes()
{
    FILE* statm = std::fopen("/proc/self/statm", "re");
    if (!statm)
        return -1;
    long long size = 0, resident = -1;
    if (std::fscanf(statm, "%lld %lld", &size, &resident) != 2)
        resident = -1;
    std::fclose(statm);
    return resident < 0 ? -1 : resident * sysconf(_SC_PAGESIZE);
}

// Resident memory not in blocks the program holds: the allocator's free
// memory that was not handed back, and what is no heap at all (code,
// stacks, shared segments), which stays about the same.
long long residentUnused()
{
    const long long resident = residentBytes();
    if (resident < 0)
        return -1;
    const struct mallinfo2 heap = mallinfo2();
    return resident - (long long)(heap.uordblks + heap.hblkhd);
}

// Every worker thread allocates from an arena of its own, and an arena
// keeps the most its thread's frames ever needed at once, with the holes
// between blocks still in use, none of which goes back at the arena's top.
// Over a recording that added up to more than a gigabyte on eight workers,
// and it crept on for minutes. A thread of its own checks once a second;
// the release (malloc_trim) hands back every free page of every arena. It
// looks at the memory resident but not in use, not at the resident memory,
// which swings by several frames as the workers go.
class FreeMemoryWatch {
public:
    FreeMemoryWatch() : thread_([this] { run(); }) {}
    ~FreeMemoryWatch()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    FreeMemoryReleases releases() const
    {
        std::lock_guard lock(mutex_);
        return releases_;
    }

private:
    void run()
    {
        pthread_setname_np(pthread_self(), "free-memory");
        // What stayed resident and unused after the last release (or at the
        // start): parts of pages, and what is no heap at all.
        long long floor = residentUnused();
        Clock::time_point lastRelease{};
        std::unique_lock lock(mutex_);
        while (!wake_.wait_for(lock, kPeriod, [this] { return stopping_; })) {
            lock.unlock();
            const auto start = Clock::now();
            const long long unused = residentUnused();
            bool released = false;
            if (unused >= 0 && (floor < 0 || unused > floor + kSlackBytes)
                && (lastRelease == Clock::time_point{} || start - lastRelease >= kLeastInterval)) {
                malloc_trim(0);
                released = true;
                lastRelease = start;
                floor = residentUnused();
            }
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            lock.lock();
            releases_.checkMilliseconds += ms;
            if (released) {
                ++releases_.count;
                releases_.milliseconds += ms;
            }
        }
    }

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    FreeMemoryReleases releases_;
    std::thread thread_; // last: starts once the rest is set up
};

std::atomic<FreeMemoryWatch*> watch{nullptr};

} // namespace

void keepLargeBlocksForReuse()
{
    // Blocks up to 32 MiB (a 1920 x 1080 frame is 8 MiB) come from the heap
    // rather than from their own mappings, and up to 256 MiB of free memory
    // at the heap's top is kept rather than trimmed.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    static FreeMemoryWatch started;
    watch = &started;
}

FreeMemoryReleases freeMemoryReleases()
{
    const FreeMemoryWatch* started = watch;
    return started ? started->releases() : FreeMemoryReleases{};
}

// Memory that worker threads free stays with the program for reuse, but not
// for good: once enough of it lies unused, it goes back to the system.
#include "platform/allocator_tuning.h"

#include "support/waits.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kOwnAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kOwnAllocator = true;
#else
constexpr bool kOwnAllocator = false;
#endif
#else
constexpr bool kOwnAllocator = false;
#endif

constexpr long long kMiB = 1ll << 20;

// Resident bytes of this process; -1 where the system does not say.
long long residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long long size = 0, pages = -1;
    if (!(statm >> size >> pages))
        return -1;
    return pages * 4096; // pages of 4 KiB on the machines this runs on
}

TEST(AllocatorTuning, FreedBlocksOfWorkerThreadsGoBackToTheSystem)
{
    if (kOwnAllocator)
        GTEST_SKIP() << "the sanitizer's allocator serves the blocks, not the C library's";
    if (residentBytes() < 0)
        GTEST_SKIP() << "no /proc/self/statm here";
    keepLargeBlocksForReuse();
    const long long before = residentBytes();

    // As encoder workers do: each thread (an arena of its own) writes
    // frame-sized blocks and frees most of them, keeping every eighth, so
    // the freed ones are holes among blocks in use, not memory at an
    // arena's top that the allocator would trim by itself.
    constexpr int kThreads = 4, kBlocks = 48;
    constexpr size_t kBlockBytes = 2 * kMiB;
    std::vector<std::vector<void*>> kept(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&kept, t] {
            std::vector<void*> freed;
            for (int i = 0; i < kBlocks; ++i) {
                void* block = std::malloc(kBlockBytes);
                ASSERT_NE(block, nullptr);
                std::memset(block, i + 1, kBlockBytes);
                (i % 8 == 7 ? kept[size_t(t)] : freed).push_back(block);
            }
            for (void* block : freed)
                std::free(block);
        });
    for (std::thread& thread : threads)
        thread.join();

    const long long keptBytes = kThreads * (kBlocks / 8) * (long long)kBlockBytes; // 48 MiB
    const long long freedBytes = kThreads * kBlocks * (long long)kBlockBytes - keptBytes;
    // What is left resident, with a margin for what the runtime itself does.
    const auto handedBack = [&] { return residentBytes() < before + keptBytes + 64 * kMiB; };
    // The release comes from a thread of its own: waited for, with the
    // deadline of anything bound to happen soon.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(testwait::kDeadlineMs);
    while (!handedBack() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(handedBack()) << "resident " << residentBytes() / kMiB << " MiB, " << before / kMiB << " MiB before "
                              << keptBytes / kMiB << " MiB were kept and " << freedBytes / kMiB << " MiB freed";

    for (std::vector<void*>& blocks : kept)
        for (void* block : blocks)
            std::free(block);
}

} // namespace

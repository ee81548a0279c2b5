/*
 * Keeps one clean-up callback and runs it once per registration, on an explicit call or at process
 * exit.
 */
#include "app/exit_cleanup.h"

#include <cstdlib>

namespace {

std::function<void()>& registered()
{
    static std::function<void()> cleanup;
    return cleanup;
}

bool& hasRun()
{
    static bool ran = false;
    return ran;
}

} // namespace

void registerExitCleanup(std::function<void()> cleanup)
{
    registered() = std::move(cleanup);
    hasRun() = false;
    // Installed after registered() has built its static, so the handler runs before that is
    // destroyed.
    static const bool atExitInstalled = [] {
        std::atexit([] { runExitCleanup(); });
        return true;
    }();
    (void)atExitInstalled;
}

void runExitCleanup()
{
    if (hasRun() || !registered())
        return;
    // Set before the call, so a nested call returns at once.
    hasRun() = true;
    auto cleanup = std::move(registered());
    registered() = nullptr;
    cleanup();
}

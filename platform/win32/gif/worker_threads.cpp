// The encoder's worker threads on Windows: the process's affinity mask and
// thread descriptions.
#include "gif/worker_threads.h"

#include <algorithm>
#include <bit>
#include <thread>
#include <windows.h>

namespace gif {

int availableCores()
{
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
        return std::popcount(static_cast<unsigned long long>(process));
    return std::max(1u, std::thread::hardware_concurrency());
}

void nameThisThread(const QString& name)
{
    // SetThreadDescription exists from Windows 10 1607 on: looked up, so that
    // older systems still start the program.
    using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
    static const auto set = reinterpret_cast<SetDescription>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetThreadDescription")));
    if (set)
        set(GetCurrentThread(), reinterpret_cast<PCWSTR>(name.utf16()));
}

// The Windows libimagequant is built without OpenMP: its calls already stay
// on the calling thread.
void keepLibrariesSingleThreaded() {}

} // namespace gif

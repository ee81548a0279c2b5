// On Windows a thread's priority is set relative to its process's class.
#include "gif/worker_priority.h"

#include <windows.h>

namespace gif {

void lowerThisThreadPriority()
{
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}

} // namespace gif

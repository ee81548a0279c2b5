// What the encoder's worker threads need to know about the machine.
#pragma once

#include <QString>

namespace gif {

// Cores this process may run on (its CPU affinity where the system has one).
int availableCores();

// Names the calling thread, as debuggers and `top -H` show it.
void nameThisThread(const QString& name);

// Called at the start of each worker thread: libimagequant may run its own
// thread team inside each call, which on a pool that already covers every
// core only adds contention. Keeps it to the calling thread.
void keepLibrariesSingleThreaded();

} // namespace gif

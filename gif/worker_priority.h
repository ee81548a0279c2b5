// Keeps the encoder's workers out of the way of the thread that takes the
// frames: a recording keeps time only if its frame tick runs when it is due,
// and on a machine with few cores the workers would otherwise take its turn.
#pragma once

namespace gif {

// Lowers the calling thread's scheduling priority below the program's other
// threads (a batch thread at a lower nice level on Linux). Only this thread
// is affected; failing to lower it is harmless and ignored.
void lowerThisThreadPriority();

} // namespace gif

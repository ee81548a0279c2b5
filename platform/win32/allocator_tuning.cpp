#include "platform/allocator_tuning.h"

// The Windows heap keeps freed large blocks in its own free lists and has
// no setting for it.
void keepLargeBlocksForReuse() {}

FreeMemoryReleases freeMemoryReleases()
{
    return {};
}

#include "platform/allocator_tuning.h"

#include <malloc.h>

void keepLargeBlocksForReuse()
{
    // Blocks up to 32 MiB (a 1920 x 1080 frame is 8 MiB) come from the heap
    // rather than from their own mappings, and up to 256 MiB of free memory
    // at the heap's top is kept rather than trimmed.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
}

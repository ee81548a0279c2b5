// Tuning of the C library's memory allocator for screen-sized buffers.
#pragma once

// Keeps freed large blocks (screen snapshots, frames: several megabytes
// each, a few allocated and freed at every frame) for reuse instead of
// handing them back to the system at once: fresh pages cost a page fault
// each, which made a frame several times slower than its copies. What is
// kept is bounded: from the first call on, the free memory is handed back
// whenever the memory resident but not in use has grown by more than a set
// margin over what stayed after the last release, at most every few
// seconds. Safe to call more than once.
void keepLargeBlocksForReuse();

// How often free memory was handed back so far, the time it took, and the
// time the checks took in all (the releases included).
struct FreeMemoryReleases {
    int count = 0;
    double milliseconds = 0;
    double checkMilliseconds = 0;
};
FreeMemoryReleases freeMemoryReleases();

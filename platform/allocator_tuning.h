// Tuning of the C library's memory allocator for screen-sized buffers.
#pragma once

// Keeps freed large blocks (screen snapshots, frames: several megabytes
// each, a few allocated and freed at every frame) for reuse instead of
// handing them back to the system at once: fresh pages cost a page fault
// each, which made a frame several times slower than its copies. Safe to
// call more than once.
void keepLargeBlocksForReuse();

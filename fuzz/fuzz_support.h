// What the fuzz targets share: a Qt application on the offscreen platform and
// a private folder for the files they write. Qt's messages are dropped unless
// TAMROW_FUZZ_VERBOSE is set.
#pragma once

#include <QString>

namespace fuzzsupport {

// Creates the application once (widgets included) on Qt's offscreen platform.
void ensureApplication();

// A private folder that lives as long as the process, in memory when /dev/shm
// can take it.
const QString& scratchFolder();

// Replaces the file at `path` with `bytes`; aborts when it cannot, since a
// run on a file that was not written tests nothing.
void writeWhole(const QString& path, const char* data, size_t size);

} // namespace fuzzsupport

/*
 * put() hands out a Ref holding either a shared block or an offset into a single temporary file,
 * and copyTo() writes the bytes back from whichever it is. It accepts only the generation last
 * given to clear(), 0 at first. One mutex guards the counters, the file and its current position,
 * which reads and writes both move.
 */
#include "platform/gif/encoded_store.h"

#include <QDir>

namespace gif {

EncodedStore::EncodedStore(qint64 memoryLimitBytes)
    : memoryLimit_(memoryLimitBytes)
{
}

EncodedStore::~EncodedStore() = default;

EncodedStore::Ref EncodedStore::put(std::uint64_t generation, std::vector<std::uint8_t>&& block)
{
    std::lock_guard lock(mutex_);
    if (generation != generation_)
        return {};
    Ref ref;
    ref.size = qint64(block.size());
    // With a limit of 100 and 80 held, a block of 30 goes to the file, yet a later one of 20 still
    // fits in memory.
    if (memoryBytes_ + ref.size > memoryLimit_) {
        if (!file_) {
            file_ = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/tamrow-frames-XXXXXX"));
            if (!file_->open())
                file_.reset();
        }
        if (file_ && file_->seek(fileBytes_)
            && file_->write(reinterpret_cast<const char*>(block.data()), ref.size) == ref.size) {
            ref.fileOffset = fileBytes_;
            // Advances only after a full write, so the next block overwrites whatever a failed one
            // left.
            fileBytes_ += ref.size;
            return ref;
        }
        // The disk refused: keep the block in memory rather than lose it.
    }
    memoryBytes_ += ref.size;
    ref.memory = std::make_shared<const std::vector<std::uint8_t>>(std::move(block));
    return ref;
}

bool EncodedStore::copyTo(const Ref& ref, QIODevice& out)
{
    // Needs no lock: the Ref shares ownership of a const block, which outlives clear().
    if (ref.memory)
        return out.write(reinterpret_cast<const char*>(ref.memory->data()), ref.size) == ref.size;
    std::lock_guard lock(mutex_);
    if (!file_ || ref.fileOffset < 0 || !file_->seek(ref.fileOffset))
        return false;
    char buffer[64 * 1024];
    for (qint64 left = ref.size; left > 0;) {
        const qint64 n = file_->read(buffer, std::min<qint64>(left, sizeof buffer));
        if (n <= 0 || out.write(buffer, n) != n)
            return false;
        left -= n;
    }
    return true;
}

void EncodedStore::clear(std::uint64_t generation)
{
    std::lock_guard lock(mutex_);
    generation_ = generation;
    memoryBytes_ = 0;
    fileBytes_ = 0;
    file_.reset(); // QTemporaryFile removes its file
}

qint64 EncodedStore::memoryBytes() const
{
    std::lock_guard lock(mutex_);
    return memoryBytes_;
}

qint64 EncodedStore::fileBytes() const
{
    std::lock_guard lock(mutex_);
    return fileBytes_;
}

} // namespace gif

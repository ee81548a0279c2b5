#include "gif/encoded_store.h"

#include <QDir>

#include <algorithm>
#include <cstring>

namespace gif {
namespace {

// Above the largest block the C library serves from its heap (32 MiB).
constexpr qint64 kChunkBytes = 64ll << 20;

// Written and read without Qt's buffer, so a write that returns has reached
// the file and a full disk shows at once, not at a later flush.
class UnbufferedTemporaryFile : public QTemporaryFile {
public:
    using QTemporaryFile::QTemporaryFile;
    bool openUnbuffered() { return open(QIODevice::ReadWrite | QIODevice::Unbuffered); }
};

} // namespace

EncodedStore::EncodedStore(qint64 memoryLimitBytes, QString spillFolder)
    : memoryLimit_(memoryLimitBytes), spillFolder_(spillFolder.isEmpty() ? QDir::tempPath() : std::move(spillFolder))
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
    if (memoryBytes_ + ref.size > memoryLimit_ && spill(block, ref))
        return ref;
    std::uint8_t* at = chunkRoomFor(ref.size);
    if (ref.size > 0)
        std::memcpy(at, block.data(), size_t(ref.size));
    chunkUsed_ += ref.size;
    memoryBytes_ += ref.size;
    ref.memory = std::shared_ptr<const std::uint8_t>(chunk_, at); // shares the chunk's ownership
    return ref;
}

std::uint8_t* EncodedStore::chunkRoomFor(qint64 bytes)
{
    if (!chunk_ || chunkUsed_ + bytes > chunkSize_) {
        // Larger than the allocator ever serves from its heap, so each
        // chunk is a mapping of its own that goes back whole when freed.
        // Left uninitialised: untouched pages take no memory.
        chunkSize_ = std::max(kChunkBytes, bytes);
        chunk_ = std::shared_ptr<std::uint8_t[]>(new std::uint8_t[size_t(chunkSize_)]);
        chunkUsed_ = 0;
    }
    return chunk_.get() + chunkUsed_;
}

// Appends the block to the temporary file. On failure the file's length
// past fileBytes_ does not matter: the next block is written over it.
bool EncodedStore::spill(const std::vector<std::uint8_t>& block, Ref& ref)
{
    if (!file_) {
        auto file = std::make_unique<UnbufferedTemporaryFile>(spillFolder_ + QStringLiteral("/tamrow-frames-XXXXXX"));
        if (!file->openUnbuffered())
            return false;
        file_ = std::move(file);
    }
    if (!file_->seek(fileBytes_) || file_->write(reinterpret_cast<const char*>(block.data()), ref.size) != ref.size)
        return false;
    ref.fileOffset = fileBytes_;
    fileBytes_ += ref.size;
    return true;
}

bool EncodedStore::copyTo(const Ref& ref, const Sink& out)
{
    if (ref.memory)
        return out(reinterpret_cast<const char*>(ref.memory.get()), ref.size);
    std::lock_guard lock(mutex_);
    if (!file_ || ref.fileOffset < 0 || !file_->seek(ref.fileOffset))
        return false;
    char buffer[64 * 1024];
    for (qint64 left = ref.size; left > 0;) {
        const qint64 n = file_->read(buffer, std::min<qint64>(left, sizeof buffer));
        if (n <= 0 || !out(buffer, n))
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
    chunk_.reset(); // freed once the last block in it is let go
    chunkSize_ = chunkUsed_ = 0;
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

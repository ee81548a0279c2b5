// EncodedStore: where the encoded image blocks of a recording are kept.
#pragma once

#include <QString>
#include <QTemporaryFile>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace gif {

// Blocks stay in memory up to a limit; past it they go to a temporary file,
// so a long recording cannot exhaust memory. A block the file refuses (a full
// disk) stays in memory: no block is ever lost. Thread-safe.
//
// Blocks in memory are copied one after the other into large chunks of the
// store's own rather than kept in the allocations the workers made: those
// lie among the workers' passing frame-sized buffers, and each small block
// kept there would pin a hole that no later buffer fits in, so the heap would
// grow through a long recording. A chunk's pages are touched only as blocks
// are written, so the memory held is the bytes stored.
class EncodedStore {
public:
    struct Ref {
        std::shared_ptr<const std::uint8_t> memory; // the block's first byte, keeping its chunk alive
        qint64 fileOffset = -1;
        qint64 size = 0;
        bool isNull() const { return !memory && fileOffset < 0; }
    };

    // Receives the bytes of a block; false stops the copy.
    using Sink = std::function<bool(const char* data, qint64 size)>;

    // `spillFolder` empty: the system's temporary folder.
    EncodedStore(qint64 memoryLimitBytes, QString spillFolder = {});
    ~EncodedStore();

    // Stores a block of recording `generation`; a block of an older
    // generation than the last clear() is dropped (a null Ref).
    Ref put(std::uint64_t generation, std::vector<std::uint8_t>&& block);
    // Hands a stored block to `out`.
    bool copyTo(const Ref& ref, const Sink& out);
    // Forgets every block and removes the temporary file.
    void clear(std::uint64_t generation);

    qint64 memoryBytes() const;
    qint64 fileBytes() const;

private:
    mutable std::mutex mutex_;
    bool spill(const std::vector<std::uint8_t>& block, Ref& ref);

    // Where the next block goes: room for `bytes` after what the chunk holds.
    std::uint8_t* chunkRoomFor(qint64 bytes);

    const qint64 memoryLimit_;
    const QString spillFolder_;
    std::uint64_t generation_ = 0;
    qint64 memoryBytes_ = 0;
    std::shared_ptr<std::uint8_t[]> chunk_; // the chunk being filled
    qint64 chunkSize_ = 0;
    qint64 chunkUsed_ = 0;
    std::unique_ptr<QTemporaryFile> file_;
    qint64 fileBytes_ = 0;
};

} // namespace gif

// EncodedStore: where the encoded image blocks of a recording are kept.
#pragma once

#include <QIODevice>
#include <QTemporaryFile>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace gif {

// Blocks stay in memory up to a limit; past it they go to a temporary file,
// so a long recording cannot exhaust memory. Thread-safe.
class EncodedStore {
public:
    struct Ref {
        std::shared_ptr<const std::vector<std::uint8_t>> memory;
        qint64 fileOffset = -1;
        qint64 size = 0;
        bool isNull() const { return !memory && fileOffset < 0; }
    };

    explicit EncodedStore(qint64 memoryLimitBytes);
    ~EncodedStore();

    // Stores a block of recording `generation`; a block of an older
    // generation than the last clear() is dropped (a null Ref).
    Ref put(std::uint64_t generation, std::vector<std::uint8_t>&& block);
    // Writes a stored block to `out`.
    bool copyTo(const Ref& ref, QIODevice& out);
    // Forgets every block and removes the temporary file.
    void clear(std::uint64_t generation);

    qint64 memoryBytes() const;
    qint64 fileBytes() const;

private:
    mutable std::mutex mutex_;
    const qint64 memoryLimit_;
    std::uint64_t generation_ = 0;
    qint64 memoryBytes_ = 0;
    std::unique_ptr<QTemporaryFile> file_;
    qint64 fileBytes_ = 0;
};

} // namespace gif

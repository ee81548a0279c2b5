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
class EncodedStore {
public:
    struct Ref {
        std::shared_ptr<const std::vector<std::uint8_t>> memory;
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

    const qint64 memoryLimit_;
    const QString spillFolder_;
    std::uint64_t generation_ = 0;
    qint64 memoryBytes_ = 0;
    std::unique_ptr<QTemporaryFile> file_;
    qint64 fileBytes_ = 0;
};

} // namespace gif

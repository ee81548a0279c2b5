// gif::Error: what went wrong in the encoder, with a message for a log.
#pragma once

#include <QString>

#include <stdexcept>

namespace gif {

class Error : public std::runtime_error {
public:
    enum class Kind {
        WriteFailed, // the file could not be created, written or put in place
        DiskFull,    // a write found no room (or passed the file size limit)
        OutOfMemory, // a worker could not get the memory for a frame
        WorkFailed,  // anything else a worker threw
    };

    Error(Kind kind, const QString& message);

    Kind kind() const { return kind_; }
    QString message() const { return QString::fromUtf8(what()); }

    // The error for a failed write of `path`, from the errno it ended with.
    static Error fromWrite(const QString& path, int errorNumber);
    // The error for the exception being handled (call only inside a catch)
    // while working on frame `frame`.
    static Error fromCurrentException(int frame);

private:
    Kind kind_;
};

} // namespace gif

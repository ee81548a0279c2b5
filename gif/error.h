// gif::Error: what went wrong in the encoder, with a message for a log and
// its parts (the file, the frame, the system's words) for telling the user.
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

    // `path` is the file the failure met and `frame` the frame (counted from
    // 0) it met, when there is one; `detail` is the system's or the thrower's
    // own words ("No space left on device", "out of memory").
    Error(Kind kind, const QString& message, QString path = {}, int frame = -1, QString detail = {});

    Kind kind() const { return kind_; }
    QString message() const { return QString::fromUtf8(what()); }
    const QString& path() const { return path_; }
    int frame() const { return frame_; }
    const QString& detail() const { return detail_; }

    // The error for a failed write of `path`, from the errno it ended with.
    static Error fromWrite(const QString& path, int errorNumber);
    // The error for the exception being handled (call only inside a catch)
    // while working on frame `frame`.
    static Error fromCurrentException(int frame);

private:
    Kind kind_;
    QString path_;
    int frame_;
    QString detail_;
};

} // namespace gif

// DurableFile: replaces a file so that a crash, a full disk or a killed
// writer never leaves a half-written file in its place.
#pragma once

#include <QString>

// Writes a new version of a file so that afterwards the path holds either all
// of the new bytes, durably, or its old bytes unchanged.
//
// The bytes go to a temporary file beside the target (named
// ".<file name>.tamrow-tmp-XXXXXX"), which commit() syncs and renames over the
// target. A target that is a symbolic link is written through the link.
class DurableFile {
public:
    explicit DurableFile(QString path);
    ~DurableFile(); // removes the temporary file unless committed
    DurableFile(const DurableFile&) = delete;
    DurableFile& operator=(const DurableFile&) = delete;

    // Creates the temporary file beside the target. False when the target
    // exists and is not a regular file.
    bool open();
    // False on any short or failed write; after one, commit() fails too.
    bool write(const char* data, qint64 size);
    // Syncs and closes the temporary file, renames it over the target and
    // syncs the folder. False on any failure, with the temporary removed and
    // the target as it was.
    bool commit();
    // The errno of the first failure of open(), write() or commit(); 0 while
    // none failed or when the failure set none.
    int errorNumber() const { return error_; }

private:
    void discard();
    void noteError();

    QString path_;
    QByteArray target_;    // the file replaced: path_ with its links followed
    QByteArray temporary_; // empty until open() succeeded
    int fd_ = -1;
    bool failed_ = false;
    int error_ = 0;
};

// The file that DurableFile(path) replaces: `path` with its links followed
// (its temporary file goes beside it); empty when they cannot be followed.
QString durableTarget(const QString& path);

// Removes the temporary files that an interrupted DurableFile left in
// `folder`: regular files of this user named by DurableFile's pattern, never
// links, folders or anything else, never following a link.
void removeStaleTemporaries(const QString& folder);

// The same for the writes of one file: only the temporaries named after
// `target`, a path as durableTarget() gives it (its links are not followed
// again).
void removeStaleTemporariesOf(const QString& target);

// Files and folders, the clock and waits, profile (INI) files.
#pragma once

#include "platform/failure.h"
#include "platform/file_access.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

class FileService {
public:
    virtual ~FileService() = default;
    // The folder of the program's executable, without a trailing separator.
    virtual QString programDirectory() = 0;
    // Where the program keeps config.ini and its other lasting files: the
    // program directory for a copy that may write there (a portable copy),
    // otherwise the user's own settings folder. Chosen once per run.
    virtual QString settingsDirectory() = 0;
    // True when the program's files live beside its executable; otherwise
    // the preview works in a private folder of its own.
    bool portable() { return settingsDirectory() == programDirectory(); }
    // Makes the folder and the missing ones above it; true once it is there.
    virtual bool createFolder(const QString& path) = 0;
    // Whether a regular file (or a link to one) is at the path.
    virtual bool isFile(const QString& path) = 0;
    // Deletes the folder with everything in it, following no symbolic link:
    // links inside go as links; a path that is itself a link is left alone.
    virtual bool deleteFolder(const QString& path) = 0;
    // Deletes the one file at the path (a link as a link); never a folder.
    virtual bool deleteFile(const QString& path) = 0;
    // Removes the folder while it is empty; a link or a folder with anything
    // in it stays.
    virtual bool deleteEmptyFolder(const QString& path) = 0;
    // Whether both paths name one existing file, links followed and names
    // compared as the file system compares them.
    virtual bool sameFile(const QString& a, const QString& b) = 0;
    // What is at `path`, looked at without following a link.
    virtual files::FolderState folderState(const QString& path) = 0;
    // A new folder that only this user may enter, in the system's temporary
    // folder, named `namePrefix` and random characters; empty on failure.
    virtual QString makePrivateFolder(const QString& namePrefix) = 0;
    // Why the last createFolder or makePrivateFolder failed; nothing after
    // one that succeeded.
    virtual std::optional<Failure> folderFailure() const = 0;
    // The whole of a regular file of at most `maxBytes` bytes (files::kNoLimit
    // for any size); nullopt when it is missing, unreadable, larger, or no
    // regular file (a folder, a FIFO, a device). Never blocks.
    virtual std::optional<QByteArray> readFile(const QString& path, qint64 maxBytes) = 0;
    // Where the user keeps pictures: the Pictures folder when it exists,
    // else the home folder.
    virtual QString picturesFolder() = 0;
};

class ClockService {
public:
    virtual ~ClockService() = default;
    // minute * 60 + second of the local wall-clock time (0 .. 3599).
    virtual int wallMinuteSecond() = 0;
    // Milliseconds from an arbitrary fixed point; never goes backwards.
    virtual qint64 monotonicMs() = 0;
    // Waits `ms` milliseconds.
    virtual void waitMs(int ms) = 0;
};

// One key to set in a profile file.
struct ProfileWrite {
    QString section;
    QString key;
    QString value;
};

// A private-profile (INI) file service.
class ProfileService {
public:
    virtual ~ProfileService() = default;
    // The value, or `fallback` when the key or the file is missing.
    virtual QString read(const QString& path, const QString& section, const QString& key,
                         const QString& fallback = QString()) = 0;
    // Sets the value, creating the file, section or key when missing.
    // False when the file could not be written (the old file stays intact).
    virtual bool write(const QString& path, const QString& section, const QString& key, const QString& value) = 0;
    // Sets the keys in order, each as `write` would, and replaces the file
    // once: afterwards it holds all of them, or it is as it was and the
    // result is false.
    virtual bool writeKeys(const QString& path, const std::vector<ProfileWrite>& writes) = 0;
    // Why the last write or writeKeys failed; nothing after one that
    // succeeded.
    virtual std::optional<Failure> writeFailure() const = 0;
};

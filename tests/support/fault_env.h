// Faults that real files meet, made so that they work for root too (whom
// folder modes do not stop): a small full file system, a read-only mount,
// FIFOs, sparse oversized files, a cap on memory (and the file-size limit of
// file_size_limit.h), and a whole program with the real encoder and real
// files to meet them.
#pragma once

#include "core/app_context.h"
#include "platform/qt/desktop_services.h"
#include "fake/fake_platform.h"
#include "platform/gif_encoder.h"
#include "platform/qt/profile_file.h"
#include "support/file_size_limit.h"
#include "ui/main_window.h"

#include <QByteArray>
#include <QMap>
#include <QRandomGenerator>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <sys/resource.h>
#include <thread>

namespace faultenv {

using testsupport::FileSizeLimit;

bool isRoot();

QByteArray readBytes(const QString& path);
bool writeBytes(const QString& path, const QByteArray& bytes);

// Everything below a folder, without following links: each file's bytes,
// "<folder>" for each folder, "-> target" for each link. Two equal snapshots
// mean nothing was changed, added or left behind.
QMap<QString, QByteArray> snapshot(const QString& folder);

// A tmpfs of `bytes` mounted on `folder` for the object's lifetime. Needs
// root; active() is false otherwise and reason() says why.
class SmallDisk {
public:
    SmallDisk(const QString& folder, qint64 bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool active() const { return active_; }
    QString reason() const { return reason_; }
    // Takes every free byte with a file named `name` in the folder.
    bool fill(const QString& name = QStringLiteral("filler"));

private:
    QString folder_;
    QString reason_;
    bool active_ = false;
};

// A folder that refuses every change for the object's lifetime: a read-only
// bind mount of itself for root, its mode for anyone else.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    // True when a new file in the folder is in fact refused.
    bool active() const { return active_; }

private:
    QString folder_;
    bool mounted_ = false;
    bool active_ = false;
};

// The process may take at most `extraBytes` more address space for the
// object's lifetime, so a read without bound fails fast instead of taking the
// machine's memory.
class AddressSpaceCap {
public:
    explicit AddressSpaceCap(qint64 extraBytes);
    ~AddressSpaceCap();
    AddressSpaceCap(const AddressSpaceCap&) = delete;
    AddressSpaceCap& operator=(const AddressSpaceCap&) = delete;

private:
    rlimit previous_{};
    bool set_ = false;
};

bool makeFifo(const QString& path);
// Makes the file `size` bytes long, keeping what it holds; the added bytes
// are zeros that take no room on the disk.
bool makeSparseFile(const QString& path, qint64 size);

// Lets a reader that blocks on opening a FIFO go on after `seconds`, by
// opening and closing its other end, so a test of code that blocks fails
// instead of hanging. hadToUnblock() says whether it had to.
class FifoUnblocker {
public:
    FifoUnblocker(const QString& fifo, int seconds);
    ~FifoUnblocker();
    FifoUnblocker(const FifoUnblocker&) = delete;
    FifoUnblocker& operator=(const FifoUnblocker&) = delete;
    // Stops waiting; returns whether a blocked reader had to be let go.
    bool finish();

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::atomic<bool> unblocked_{false};
    std::thread thread_;
};

// The desktop's real file service in a program directory of our choosing.
class RealFiles : public DesktopFiles {
public:
    explicit RealFiles(QString programDirectory) : programDirectory_(std::move(programDirectory)) {}
    QString programDirectory() override { return programDirectory_; }

private:
    QString programDirectory_;
};

// A whole program with the real encoder (made with `encoderOptions`), the
// real file and profile services in `programDirectory`, and the fake screen,
// dialogs, hot keys and clock.
struct RealProgram {
    explicit RealProgram(const QString& programDirectory, const GifEncoderOptions& encoderOptions = {});
    ~RealProgram();
    RealProgram(const RealProgram&) = delete;
    RealProgram& operator=(const RealProgram&) = delete;

    // Records `count` frames of noise (which hardly compresses) of
    // width x height pixels through the recording handlers.
    void record(int count, int width = 160, int height = 120);
    // Puts a new picture of noise on the fake screen and lets the frame tick
    // run once, one interval later.
    void tickWithNewPicture(int width = 160, int height = 120);
    // Saves through the save handler as if `path` was chosen in the dialog.
    void saveTo(const QString& path);
    QString status() const { return main->statusText(); }

    FakePlatform fake;
    RealFiles files;
    ProfileFile profile;
    std::unique_ptr<RecorderState> state;
    std::unique_ptr<MainWindow> main;
    std::unique_ptr<AppContext> app;
    int endProgramCalls = 0;

private:
    QRandomGenerator noise_{7};
};

} // namespace faultenv

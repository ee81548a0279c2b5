/*
 * Creates disk, memory and pipe faults with real system calls and runs the program against them.
 * The guard classes set a condition up in the constructor and undo it in the destructor,
 * remembering whether it took hold, since mounts need root and limits can be refused. RealProgram
 * puts its own file and profile services and a GIF encoder beside a fake screen, clock and
 * dialogs; record() feeds it noise pictures and saveTo() saves the result.
 */
#include "support/fault_env.h"

#include "app/startup.h"
#include "app/wiring.h"
#include "core/recorder_state.h"
#include "output/preview_save.h"
#include "recording/frame_tick.h"
#include "recording/recording_control.h"
#include "support/app_fixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace faultenv {

namespace {

// Mounts made by a test program that uses these faults stay private to its
// process, and vanish with it should a test crash. This runs while the
// program loads, before any thread starts, so the whole process moves.
[[maybe_unused]] const bool kPrivateMounts = [] {
    // A new namespace is not enough: while the root mount is shared, mounts would still spread to
    // the parent namespace, so the whole tree is made private too. Without root the chain stops at
    // its first test.
    return ::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0
           && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}();

QByteArray nativePath(const QString& path)
{
    return QFile::encodeName(path);
}

// Whether a new file can be made in the folder (made and removed again).
bool acceptsNewFiles(const QString& folder)
{
    const QByteArray probe = nativePath(folder + QStringLiteral("/.fault-probe"));
    // O_EXCL refuses an existing probe file, so the unlink below removes only what was made here.
    // Really creating a file also notices a read-only mount, which permission bits do not show.
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.constData());
    return true;
}

} // namespace

bool isRoot()
{
    return ::geteuid() == 0;
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty result as an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // write() may only fill Qt's buffer; flush() hands the bytes to the kernel, where a full disk
    // shows up.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> entries;
    // Hidden brings in dot files, System brings in fifos, sockets and broken links.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir base(folder);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString name = base.relativeFilePath(path);
        // Links come first because isDir() and isFile() follow them, and a link to a folder would
        // be listed as a folder. A fifo falls through to the last branch, as reading it could
        // block.
        if (info.isSymLink())
            entries[name] = "-> " + nativePath(info.symLinkTarget());
        else if (info.isDir())
            entries[name] = "<folder>";
        else if (info.isFile())
            entries[name] = readBytes(path);
        else
            entries[name] = "<special>";
    }
    return entries;
}

SmallDisk::SmallDisk(const QString& folder, qint64 bytes) : folder_(folder)
{
    if (!isRoot()) {
        reason_ = QStringLiteral("mounting a small file system needs root");
        return;
    }
    QDir().mkpath(folder_);
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    if (::mount("tamrow-test", nativePath(folder_).constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData())
        != 0) {
        reason_ = QStringLiteral("mount failed: ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    active_ = true;
}

SmallDisk::~SmallDisk()
{
    // Detaching works even while a file on the disk is still open, where a plain unmount would
    // fail as busy.
    if (active_)
        ::umount2(nativePath(folder_).constData(), MNT_DETACH);
}

bool SmallDisk::fill(const QString& name)
{
    const QByteArray path = nativePath(folder_ + QLatin1Char('/') + name);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const QByteArray block(4096, 'f');
    bool full = false;
    // A short write just goes round again; only ENOSPC counts as full. With 4096-byte pages, an
    // empty disk of 8192 bytes takes two blocks and the third write fails. Another error leaves
    // the loop with false.
    while (!full) {
        const ssize_t n = ::write(fd, block.constData(), size_t(block.size()));
        if (n < 0)
            full = errno == ENOSPC;
        if (n <= 0 && !full)
            break;
    }
    ::close(fd);
    return full;
}

ReadOnlyFolder::ReadOnlyFolder(const QString& folder) : folder_(folder)
{
    const QByteArray path = nativePath(folder_);
    if (isRoot()) {
        // The kernel ignores the read-only flag on the first bind, so a second, remounting call
        // has to set it. Root needs the mount because it passes permission checks regardless of
        // the mode.
        mounted_ = ::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) == 0;
        if (mounted_ && ::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
            ::umount2(path.constData(), MNT_DETACH);
            mounted_ = false;
        }
    } else {
        ::chmod(path.constData(), 0555);
    }
    // Judged by the outcome, so one test covers the mount and the chmod alike.
    active_ = !acceptsNewFiles(folder_);
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    const QByteArray path = nativePath(folder_);
    if (mounted_)
        ::umount2(path.constData(), MNT_DETACH);
    else
        ::chmod(path.constData(), 0755);
}

AddressSpaceCap::AddressSpaceCap(qint64 extraBytes)
{
    // The address space in use now (the sanitisers reserve a great deal).
    qint64 inUse = 0;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        // "VmSize: 20480 kB" loses its label, is trimmed and split to 20480, and times 1024
        // becomes 20971520 bytes.
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmSize:"))
                inUse = line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    if (inUse <= 0 || ::getrlimit(RLIMIT_AS, &previous_) != 0)
        return;
    rlimit capped = previous_;
    // Only the soft limit is lowered; an unprivileged process could not raise a lowered hard limit
    // again.
    capped.rlim_cur = rlim_t(inUse + extraBytes);
    if (previous_.rlim_max != RLIM_INFINITY && capped.rlim_cur > previous_.rlim_max)
        return;
    set_ = ::setrlimit(RLIMIT_AS, &capped) == 0;
}

AddressSpaceCap::~AddressSpaceCap()
{
    if (set_)
        ::setrlimit(RLIMIT_AS, &previous_);
}

bool makeFifo(const QString& path)
{
    return ::mkfifo(nativePath(path).constData(), 0644) == 0;
}

bool makeSparseFile(const QString& path, qint64 size)
{
    const int fd = ::open(nativePath(path).constData(), O_WRONLY | O_CREAT, 0644);
    if (fd < 0)
        return false;
    // Sets the length without writing data, so the file can claim far more than it occupies. An
    // existing file keeps its leading bytes, as it is not truncated on opening.
    const bool ok = ::ftruncate(fd, off_t(size)) == 0;
    ::close(fd);
    return ok;
}

FifoUnblocker::FifoUnblocker(const QString& fifo, int seconds)
{
    thread_ = std::thread([this, path = nativePath(fifo), seconds] {
        std::unique_lock<std::mutex> lock(mutex_);
        // A finish() within the grace period ends the thread before it touches the fifo. The
        // predicate also catches a finish() that came before this wait began.
        if (wake_.wait_for(lock, std::chrono::seconds(seconds), [this] { return done_; }))
            return;
        // Each reader blocked in open() is the other end this open needs;
        // the code under test may come back for another read.
        while (!wake_.wait_for(lock, std::chrono::milliseconds(50), [this] { return done_; })) {
            // Without a reader a non-blocking open for writing fails at once, so this thread
            // cannot hang here. With one, the reader's open() returns, and the close gives it an
            // end of file.
            const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                unblocked_ = true;
                ::close(fd);
            }
        }
    });
}

FifoUnblocker::~FifoUnblocker()
{
    finish();
}

bool FifoUnblocker::finish()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        done_ = true;
    }
    wake_.notify_all();
    // The join makes it safe to read the result without the lock, and the test lets the destructor
    // call this a second time.
    if (thread_.joinable())
        thread_.join();
    return unblocked_;
}

RealProgram::RealProgram(const QString& programDirectory, const GifEncoderOptions& encoderOptions)
    : files(programDirectory)
{
    // Must come first: a widget such as the main window cannot be made before the QApplication.
    testApplication();
    state = initRecorderState(makeGifEncoder(encoderOptions));
    main = std::make_unique<MainWindow>();
    Platform platform = fake.services();
    platform.files = &files;
    platform.profile = &profile;
    app = std::make_unique<AppContext>(*state, platform, *main);
    app->endProgram = [this] { ++endProgramCalls; };
    bindMainWindow(*app);
    onMainWindowCreated(*app);
}

RealProgram::~RealProgram()
{
    app.reset();
    main.reset();
    // The window's deferred deletes run while the state still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    releaseRecorderState(state);
}

void RealProgram::record(int count, int width, int height)
{
    state->captureRect = CaptureRect{0, 0, width, height};
    startRecording(*app);
    // The fixed seed makes every recording of the same size and length repeat the same pictures.
    noise_.seed(7);
    for (int i = 0; i < count; ++i)
        tickWithNewPicture(width, height);
    stopRecording(*app);
}

void RealProgram::tickWithNewPicture(int width, int height)
{
    // The fake image must already be at least this large, with 32 bits per pixel, because the rows
    // are written in place.
    QImage& screen = fake.screen.image;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(screen.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = 0xFF000000u | (noise_.generate() & 0xFFFFFFu);
    }
    // Each picture is on the screen for one interval. Real time would let
    // the encoder catch up between ticks; the fake clock does not, so the
    // tick waits for room instead of holding its frame back.
    while (!state->gif->hasRoomForFrame())
        std::this_thread::yield();
    fake.clock.monotonic += frameIntervalMs(*main);
    onRecordingTick(*app);
}

void RealProgram::saveTo(const QString& path)
{
    // Replaces whatever answers were left, so this path is the only one on offer.
    fake.dialogs.saveAnswers = {path};
    saveRecording(*app);
}

} // namespace faultenv

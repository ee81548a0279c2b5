#include "app/display_loss.h"

#include "output/recording_rescue.h"

#include <QCoreApplication>
#include <QStringView>
#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// How Qt's Wayland and X11 plugins begin the message they print before they
// end the process.
constexpr QStringView kLossPrefixes[] = {
    u"The Wayland connection broke",
    u"The Wayland connection experienced a fatal error",
    u"The X11 connection broke",
};

std::atomic<AppContext*> guarded{nullptr};
std::atomic<QtMessageHandler> passedOn{nullptr};
std::atomic<QThread*> guiThread{nullptr};

// How long a reader thread of the plugin waits for the GUI thread to begin
// writing: it may be in the middle of a save's write, which runs to its end
// first. A GUI thread that does not come in that time is stuck, and the
// process ends as the plugin wants.
constexpr auto kBeginWait = std::chrono::seconds(30);

enum class Stage { NotBegun, Writing, Done };
std::mutex stageMutex;
std::condition_variable stageChanged;
Stage stage = Stage::NotBegun;

// On the GUI thread, whose state the recording is: the first call writes it,
// every later one (from inside the write too) does nothing.
void rescueOnce(AppContext& app)
{
    {
        const std::lock_guard lock(stageMutex);
        if (stage != Stage::NotBegun)
            return;
        stage = Stage::Writing;
    }
    rescueRecording(app);
    {
        const std::lock_guard lock(stageMutex);
        stage = Stage::Done;
    }
    stageChanged.notify_all();
}

void onMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Qt's own words first, so the terminal says why before where.
    passedOn.load()(type, context, message);
    AppContext* app = guarded.load();
    if (!app || !isDisplayConnectionLoss(message))
        return;
    if (QThread::currentThread() == guiThread.load()) {
        rescueOnce(*app);
        return;
    }
    // Said on one of the plugin's reader threads, which ends the process as
    // this returns: the GUI thread writes the recording (at its next event,
    // or in its own report of the loss), and this thread waits for it.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            if (AppContext* guardedNow = guarded.load())
                rescueOnce(*guardedNow);
        },
        Qt::QueuedConnection);
    std::unique_lock lock(stageMutex);
    if (stageChanged.wait_for(lock, kBeginWait, [] { return stage != Stage::NotBegun; }))
        stageChanged.wait(lock, [] { return stage == Stage::Done; });
}

} // namespace

bool isDisplayConnectionLoss(const QString& message)
{
    for (const QStringView prefix : kLossPrefixes) {
        if (message.startsWith(prefix))
            return true;
    }
    return false;
}

DisplayLossRescue::DisplayLossRescue(AppContext& app)
{
    {
        const std::lock_guard lock(stageMutex);
        stage = Stage::NotBegun;
    }
    guiThread.store(QThread::currentThread());
    guarded.store(&app);
    // The handler before is known before ours can be called.
    previous_ = qInstallMessageHandler(nullptr);
    passedOn.store(previous_);
    qInstallMessageHandler(onMessage);
}

DisplayLossRescue::~DisplayLossRescue()
{
    qInstallMessageHandler(previous_);
    guarded.store(nullptr);
}

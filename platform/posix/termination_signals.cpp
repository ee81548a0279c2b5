#include "platform/termination_signals.h"

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};

// The pipe's write end, for the handler. -1 while no watch is installed.
volatile sig_atomic_t writeFd = -1;

// Only async-signal-safe calls: one byte into the pipe, errno kept. The
// handler resets itself on entry (SA_RESETHAND): a second signal ends the
// program the default way.
void onSignal(int signo)
{
    const int saved = errno;
    const int fd = writeFd;
    if (fd >= 0) {
        const char byte = char(signo);
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = saved;
}

} // namespace

struct TerminationSignals::Watch {
    std::array<int, 2> fds{-1, -1};
    std::unique_ptr<QSocketNotifier> notifier;
    // The actions found before, given back at the end; a signal that was
    // ignored (as under nohup) is left ignored.
    std::array<struct sigaction, kSignals.size()> previous{};
    std::array<bool, kSignals.size()> installed{};
};

TerminationSignals::TerminationSignals(std::function<void()> onRequest) : watch_(std::make_unique<Watch>())
{
    if (::pipe2(watch_->fds.data(), O_CLOEXEC | O_NONBLOCK) != 0)
        return; // the signals keep their default: the program ends at once
    const int readFd = watch_->fds[0];
    watch_->notifier = std::make_unique<QSocketNotifier>(readFd, QSocketNotifier::Read);
    QObject::connect(watch_->notifier.get(), &QSocketNotifier::activated, watch_->notifier.get(),
                     [readFd, onRequest = std::move(onRequest)] {
                         std::array<char, 16> bytes{};
                         bool requested = false;
                         while (::read(readFd, bytes.data(), bytes.size()) > 0)
                             requested = true;
                         if (requested && onRequest)
                             onRequest();
                     });
    writeFd = watch_->fds[1];

    struct sigaction action {};
    action.sa_handler = onSignal;
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        sigaction(kSignals[i], nullptr, &watch_->previous[i]);
        if (watch_->previous[i].sa_handler == SIG_IGN)
            continue;
        watch_->installed[i] = sigaction(kSignals[i], &action, nullptr) == 0;
    }
}

TerminationSignals::~TerminationSignals()
{
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        if (watch_->installed[i])
            sigaction(kSignals[i], &watch_->previous[i], nullptr);
    }
    writeFd = -1;
    watch_->notifier.reset();
    for (const int fd : watch_->fds) {
        if (fd >= 0)
            ::close(fd);
    }
}

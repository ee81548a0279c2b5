// The requests of the system to end the program (a logout, `kill`, Ctrl+C in
// a terminal) delivered as a call on the GUI thread, so that the program can
// end through its own closing path instead of dying on the spot.
#pragma once

#include <functional>
#include <memory>

class TerminationSignals {
public:
    // From now on each request calls `onRequest` from the event loop. After
    // the first request a second one of its kind ends the program at once,
    // so a program that cannot end by itself can still be stopped. A signal
    // the program was started to ignore (as under nohup) stays ignored.
    explicit TerminationSignals(std::function<void()> onRequest);
    // The signals get back the actions they had before.
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    struct Watch;
    std::unique_ptr<Watch> watch_;
};

#include "platform/termination_signals.h"

// A windowed Windows program is asked to end through its windows' messages,
// which the toolkit turns into a close of the main window; there are no
// signals to watch.
struct TerminationSignals::Watch {};

TerminationSignals::TerminationSignals(std::function<void()>) {}

TerminationSignals::~TerminationSignals() = default;

#include "platform/termination_signals.h"

// A windowed Windows program gets none of these signals: a logout reaches it
// through window messages instead. There is nothing to watch.
struct TerminationSignals::Watch {};

TerminationSignals::TerminationSignals(std::function<void()>) {}

TerminationSignals::~TerminationSignals() = default;

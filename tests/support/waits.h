// Waiting in tests. A test waits for a condition, never for a fixed time,
// and gives up only at a deadline that holds on a loaded two-core machine
// (and under Wine there): a passing test waits only as long as its
// condition takes, so a long deadline costs nothing.
#pragma once

#include <functional>

namespace testwait {

// The deadline of a wait for something that is bound to happen soon.
constexpr int kDeadlineMs = 30000;

// Handles events until `done` holds or `timeoutMs` passed; the last `done`.
bool pumpUntil(const std::function<bool()>& done, int timeoutMs = kDeadlineMs);

// Handles events until `ticks` (a count a running timer raises) has grown by
// `count`: for checks that something did *not* happen while the event loop
// ran, as long as it takes that timer to tick, however slow the machine.
bool pumpTicks(const int& ticks, int count);

} // namespace testwait

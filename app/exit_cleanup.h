// The exit clean-up: registered once at start-up, run exactly once when the
// program ends, whichever way it ends.
#pragma once

#include <functional>

void registerExitCleanup(std::function<void()> cleanup);
// Runs the registered clean-up if it has not run yet.
void runExitCleanup();

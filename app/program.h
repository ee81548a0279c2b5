// The program from start to end: state, main window, event loop, clean-up.
#pragma once

#include <functional>

struct AppContext;

struct ProgramHooks {
    // Runs once the main window is up, before the event loop (tests drive the
    // running program from here).
    std::function<void(AppContext&)> started;
    // Runs right after the exit clean-up.
    std::function<void()> cleanedUp;
};

// Runs Tamrow inside an existing QApplication; returns the exit code (0).
int runProgram(const ProgramHooks& hooks = {});

// Drives modal windows in offscreen tests: a command that opens a modal
// window waits inside it, so the test acts on the window from the event loop
// that keeps running meanwhile.
#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>

// Runs `action`. Every modal window that opens while it runs is handed once
// to `handle`, which may inspect it and must close it (at once or later from
// a timer). A window still open two seconds after it was handed over is
// closed and reported as a test failure. Returns the titles of the modal
// windows seen, in order.
QStringList driveModals(const std::function<void()>& action, const std::function<void(QWidget&)>& handle);

// The same, closing each modal window as soon as it opens.
QStringList runClosingModals(const std::function<void()>& action);

// Drives modal windows: a command that opens a modal window waits inside it,
// so the test acts on the window from the event loop that keeps running
// meanwhile. For the offscreen tests and for the real program on an X
// server alike.
#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>

// Runs `action`. Every modal window that shows while it runs is handed to
// `handle` once per showing, however long it stays open: `handle` may inspect
// it and must close it (at once, or later from a timer or `whenReady`). It
// must not wait inside a nested event loop itself (a click that opens
// another modal window goes through a zero timer): the driver's own poll
// does not run again until it returns. A window still open
// testwait::kDeadlineMs after it was handed over is closed and reported as a
// test failure, never handed again. Returns the titles of the modal windows
// seen, in order.
QStringList driveModals(const std::function<void()>& action, const std::function<void(QWidget&)>& handle);

// The same, closing each modal window as soon as it opens.
QStringList runClosingModals(const std::function<void()>& action);

// Calls `act` once, from the event loop, as soon as `ready` holds while
// `window` is open (for a window that must first be drawn, framed or given
// the focus). Nothing happens if the window closes before.
void whenReady(QWidget& window, const std::function<bool()>& ready, const std::function<void()>& act);

// Whether the keyboard focus is inside `window` (on a real desktop the window
// manager gives it some time after the window shows).
bool holdsFocus(const QWidget& window);

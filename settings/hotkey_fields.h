// The hot keys' fields of the settings window: each shows its command's key
// and whether it registered; a combination pressed into one binds the
// command to it at once, and is kept in the settings file at the next OK.
#pragma once

#include <QKeySequence>
#include <QStringList>
#include <cstddef>

struct AppContext;

// The fields' captions, a row of the hot-key table each.
QStringList hotkeyCaptions();

// Every field shows its key and, beside it, whether it is taken or not
// available here.
void showHotkeys(AppContext& app);

// A field took the keyboard: our keys are given back meanwhile, so that
// pressing one of them reaches the field and not its command.
void onHotkeyCaptureStarted(AppContext& app);
// The field let it go: the keys are registered again.
void onHotkeyCaptureEnded(AppContext& app);

// A combination pressed into the field of `row` (empty: cleared). One that
// another command has is refused with a message and changes nothing;
// otherwise the command is bound to it, the keys are registered anew
// (the old ones given back first), and the field lets the keyboard go.
void onHotkeyChosen(AppContext& app, std::size_t row, const QKeySequence& key);

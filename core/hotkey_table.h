// The commands that have a global hot key: one row each, in the order they
// are registered, dispatched and given back. A row names the command, its
// key in the settings file, the key it has until the user chooses another,
// the caption of its key field and where its registration's id is kept.
#pragma once

#include "core/command.h"

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>

struct RecorderState;

struct HotkeyRow {
    Command command;
    const char* fileKey;    // UTF-8, in the file's hot-key section
    const char* defaultKey; // the key as portable key text ("F1", "Alt+A")
    const QString* caption; // the key field's caption
    std::int32_t& (*id)(RecorderState& state);
};

inline constexpr std::size_t kHotkeyCount = 7;

const std::array<HotkeyRow, kHotkeyCount>& hotkeyRows();

// The row of a command, or kHotkeyCount for a command without a hot key.
std::size_t hotkeyRowOf(Command command);

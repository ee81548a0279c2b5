/*
 * Holds the constant table that ties each hot-key command to its settings key, default key,
 * caption and id field. The id is reached through a function that takes the state, so the table
 * can point at a field without holding any state itself.
 */
#include "core/hotkey_table.h"

#include "core/recorder_state.h"
#include "ui/ui_texts.h"

namespace {

// Index is a slot of hotkeyIds, which has five; rows 0 to 4 use the slot of their own number.
template <std::size_t Index> std::int32_t& functionKeyId(RecorderState& s)
{
    return s.hotkeyIds[Index];
}

std::int32_t& aboutKeyId(RecorderState& s)
{
    return s.aboutHotkeyId;
}

std::int32_t& pauseKeyId(RecorderState& s)
{
    return s.pauseHotkeyId;
}

const std::array<HotkeyRow, kHotkeyCount> kRows = {{
    {Command::Start, "开始", "F1", &ui_text::kStartItem, functionKeyId<0>},
    {Command::Stop, "停止", "F2", &ui_text::kStopItem, functionKeyId<1>},
    {Command::Preview, "预览", "F3", &ui_text::kPreviewItem, functionKeyId<2>},
    {Command::Save, "保存", "F4", &ui_text::kSaveItem, functionKeyId<3>},
    {Command::Settings, "高级", "F5", &ui_text::kSettingsItem, functionKeyId<4>},
    {Command::About, "关于", "Alt+A", &ui_text::kAboutItem, aboutKeyId},
    {Command::Pause, "暂停", "Ctrl+F2", &ui_text::kPauseItem, pauseKeyId},
}};

} // namespace

const std::array<HotkeyRow, kHotkeyCount>& hotkeyRows()
{
    return kRows;
}

std::size_t hotkeyRowOf(Command command)
{
    for (std::size_t row = 0; row < kRows.size(); ++row)
        if (kRows[row].command == command)
            return row;
    // This is one past the last row, so callers must compare before indexing with it.
    return kHotkeyCount;
}

// The settings file: the values of the settings window's controls in
// "config.ini" beside the program. The eleven keys of the original layout in
// two sections come first; the font styles the window also keeps follow in a
// third section and the countdown before a recording in a fourth, so readers
// that know only the eleven still read the file. The commands' hot keys
// follow in a section of their own, one key per command in Qt's portable key
// text (empty for none).
//
// The file is read once, at start-up, into the program state; the settings
// window then shows and changes the state, and its OK button writes the state
// back.
#pragma once

#include <QString>
#include <array>

struct AppContext;
struct RecorderState;

// What a ticked box is written as; anything else reads back as unticked.
inline constexpr char kTickedText[] = "真";
// What an unticked box is written as.
inline constexpr char kUntickedText[] = "假";

// The settings the file holds, in the order they are read.
enum class Setting {
    TextTick,
    ImageTick,
    FramesTick,
    TimeTick,
    ImagePath,
    Text,
    FontName,
    FontSize,
    TextColour,
    FrameCount,
    Seconds,
    FontBold,
    FontItalic,
    FontUnderline,
    FontStrikeOut,
    Countdown,
};
inline constexpr int kSettingCount = 16;

// One key of the file and the state it holds.
struct SettingKey {
    const char* section;                                     // UTF-8
    const char* key;                                         // UTF-8
    const char* fallback;                                    // UTF-8; given when the key is missing
    QString (*take)(const RecorderState& state);             // the value as written
    void (*put)(RecorderState& state, const QString& value); // a value read back
};

const SettingKey& settingKey(Setting setting);

// The order the keys are read in and the order they are written in.
extern const std::array<Setting, kSettingCount> kReadOrder;
extern const std::array<Setting, kSettingCount> kWriteOrder;

// The file's path, found again at every read and write.
QString settingsFilePath(AppContext& app);

// Start-up: the settings window's first position and the file's values into
// the state, one key at a time in the read order, so the saved settings
// apply before the window is ever opened.
void loadSavedSettings(AppContext& app);

// Writes the settings of the state to the file in the write order, replacing
// the file as a whole. False when the file could not take them; the previous
// file then stands as it was.
bool writeSettingsFile(AppContext& app);

// The settings file: the eleven values of the settings window's controls in
// "config.ini" beside the program, in two sections.
#pragma once

#include <QString>
#include <array>

struct AppContext;
class SettingsWindow;

// What a ticked box is written as; anything else reads back as unticked.
inline constexpr char kTickedText[] = "真";
// What an unticked box is written as.
inline constexpr char kUntickedText[] = "假";

// The eleven settings, in the order they are read.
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
};
inline constexpr int kSettingCount = 11;

// One key of the file and the control it belongs to.
struct SettingKey {
    const char* section;   // UTF-8
    const char* key;       // UTF-8
    const char* fallback;  // UTF-8; given when the key is missing
    QString (*take)(const SettingsWindow& window);  // the control's value as written
    void (*put)(SettingsWindow& window, const QString& value);  // a value read back into the control
};

const SettingKey& settingKey(Setting setting);

// The order the keys are read in and the order they are written in.
extern const std::array<Setting, kSettingCount> kReadOrder;
extern const std::array<Setting, kSettingCount> kWriteOrder;

// The file's path, found again at every read and write.
QString settingsFilePath(AppContext& app);

// Fills the controls from the file, one key at a time in the read order.
void readSettingsFile(AppContext& app, SettingsWindow& window);

// Writes the controls to the file, one key at a time in the write order.
// False when the file could not take them; nothing is written then if the
// failure can be told in advance (a text the file's encoding cannot hold),
// and the writes stop at the first one that fails.
bool writeSettingsFile(AppContext& app, const SettingsWindow& window);

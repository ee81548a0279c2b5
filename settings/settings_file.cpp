/*
 * Moves the recorder settings between the program state and an INI file through one table, where
 * each entry pairs a section and key with a take function that turns state into text and a put
 * function that does the reverse. Loading walks kReadOrder and feeds what the profile reader
 * returns to put; saving walks kWriteOrder, collects what take returns and hands everything over
 * in one call. The hot keys go through HotkeyKeys instead, by row of the hot-key table. Reading
 * and writing may use different paths, as settingsReadPath can pick a file beside the program.
 */
#include "settings/settings_file.h"

#include "core/app_context.h"
#include "core/hotkey_table.h"
#include "platform/qt/profile_file.h"
#include "core/integer_value.h"
#include "ui/ui_texts.h"

#include <vector>

namespace {

// Section names as saved files hold them: after a rename, the keys of that section would no longer
// be found and would load as their fallbacks.
constexpr char kWatermark[] = "嵌入水印";
constexpr char kAutoStop[] = "自动停止";
constexpr char kFontStyle[] = "水印字体";
constexpr char kRecording[] = "录制";
constexpr char kHotkeys[] = "热键";

QString tickText(std::int32_t flag)
{
    // A nonzero flag counts as ticked, so a 2 would come back from the file as 1.
    return QString::fromUtf8(flag ? kTickedText : kUntickedText);
}

std::int32_t tickFlag(const QString& value)
{
    // The match is exact, so the empty fallback of a missing flag key gives 0.
    return value == QString::fromUtf8(kTickedText) ? 1 : 0;
}

// A tick or style flag of the state, stored as "真" or "假".
template <auto Flag> SettingKey flagKey(const char* section, const char* key)
{
    // The flag is a template argument, not a captured value: lambdas without captures convert to
    // the plain function pointers that SettingKey holds.
    return {section, key, "", [](const RecorderState& s) { return tickText(s.*Flag); },
            [](RecorderState& s, const QString& v) { s.*Flag = tickFlag(v); }};
}

// Indexed by Setting, so this is also the read order.
const std::array<SettingKey, kSettingCount> kKeys = {{
    flagKey<&RecorderState::textWatermarkOn>(kWatermark, "选择框_文字.选中"),
    flagKey<&RecorderState::imageWatermarkOn>(kWatermark, "选择框_图像.选中"),
    flagKey<&RecorderState::stopByFramesOn>(kAutoStop, "选择框_总帧数.选中"),
    flagKey<&RecorderState::stopByTimeOn>(kAutoStop, "选择框_总时间.选中"),
    {kWatermark, "编辑框_图像位置.内容", "", [](const RecorderState& s) { return s.watermarkImagePath; },
     [](RecorderState& s, const QString& v) { s.watermarkImagePath = v; }},
    {kWatermark, "编辑框_文字内容.内容", "", [](const RecorderState& s) { return s.watermarkText; },
     [](RecorderState& s, const QString& v) { s.watermarkText = v; }},
    {kWatermark, "编辑框_文字内容.字体.字体名称", "", [](const RecorderState& s) { return s.watermarkFontName; },
     [](RecorderState& s, const QString& v) { s.watermarkFontName = v; }},
    {kWatermark, "编辑框_文字内容.字体.字体大小", "",
     [](const RecorderState& s) { return QString::number(s.watermarkFontSize); },
     [](RecorderState& s, const QString& v) { s.watermarkFontSize = integerValue(v); }},
    {kWatermark, "编辑框_文字内容.文本颜色", "",
     [](const RecorderState& s) { return QString::number(s.watermarkTextColour); },
     [](RecorderState& s, const QString& v) { s.watermarkTextColour = integerValue(v); }},
    {kAutoStop, "编辑框_总帧数.内容", "500", [](const RecorderState& s) { return s.stopFrameCountText; },
     [](RecorderState& s, const QString& v) { s.setStopFrameCountText(v); }},
    {kAutoStop, "编辑框_总时间.内容", "30", [](const RecorderState& s) { return s.stopSecondsText; },
     [](RecorderState& s, const QString& v) { s.setStopSecondsText(v); }},
    flagKey<&RecorderState::watermarkFontBold>(kFontStyle, "编辑框_文字内容.字体.粗体"),
    flagKey<&RecorderState::watermarkFontItalic>(kFontStyle, "编辑框_文字内容.字体.斜体"),
    flagKey<&RecorderState::watermarkFontUnderline>(kFontStyle, "编辑框_文字内容.字体.下划线"),
    flagKey<&RecorderState::watermarkFontStrikeOut>(kFontStyle, "编辑框_文字内容.字体.删除线"),
    // Out of range or no number: kept within the range or 0; the file keeps
    // what it holds until the next save.
    {kRecording, "倒计时", "0", [](const RecorderState& s) { return s.countdown.secondsText(); },
     [](RecorderState& s, const QString& v) { s.countdown.setSecondsText(v); }},
}};

} // namespace

const SettingKey& settingKey(Setting setting)
{
    // There is no bounds check: the value must be an enumerator, and a new one needs its table
    // entry at the same index, as Countdown, the last, has index 15 of 16.
    return kKeys[size_t(setting)];
}

const std::array<Setting, kSettingCount> kReadOrder = {
    Setting::TextTick,   Setting::ImageTick,     Setting::FramesTick,    Setting::TimeTick,
    Setting::ImagePath,  Setting::Text,          Setting::FontName,      Setting::FontSize,
    Setting::TextColour, Setting::FrameCount,    Setting::Seconds,       Setting::FontBold,
    Setting::FontItalic, Setting::FontUnderline, Setting::FontStrikeOut, Setting::Countdown,
};

// Groups the keys by section: seven for the watermark, four for automatic stop, four for font
// styles and one for the countdown, where the read order mixes the first two sections. Each
// setting must be listed once: a missing initialiser would silently become TextTick, the
// enumerator with value 0, and the omitted setting would not be saved.
const std::array<Setting, kSettingCount> kWriteOrder = {
    Setting::TextTick,   Setting::ImagePath,     Setting::ImageTick,     Setting::Text,
    Setting::FontName,   Setting::FontSize,      Setting::TextColour,    Setting::FramesTick,
    Setting::FrameCount, Setting::TimeTick,      Setting::Seconds,       Setting::FontBold,
    Setting::FontItalic, Setting::FontUnderline, Setting::FontStrikeOut, Setting::Countdown,
};

QString settingsFilePath(AppContext& app)
{
    return app.platform.files->settingsDirectory() + QStringLiteral("/config.ini");
}

namespace {

// An installed or read-only copy keeps its settings in the user's folder;
// until it has saved there, a config.ini left beside it still counts.
QString settingsReadPath(AppContext& app)
{
    FileService& files = *app.platform.files;
    const QString path = settingsFilePath(app);
    const QString beside = files.programDirectory() + QStringLiteral("/config.ini");
    // The file beside the program is read only if all three conditions hold; when neither file
    // exists, the ordinary path is returned and the reads give the fallbacks.
    if (!files.portable() && !files.isFile(path) && files.isFile(beside))
        return beside;
    return path;
}

} // namespace

void loadSavedSettings(AppContext& app)
{
    RecorderState& s = app.state;
    const QString readPath = settingsReadPath(app);
    s.watermarkPosition = ui_text::kTopLeft; // the list's first entry, not kept in the file
    for (Setting setting : kReadOrder) {
        const SettingKey& k = settingKey(setting);
        // A missing frame count, for example, arrives as "500" and passes through
        // setStopFrameCountText just like a saved one.
        k.put(s, app.platform.profile->read(readPath, QString::fromUtf8(k.section), QString::fromUtf8(k.key),
                                            QString::fromUtf8(k.fallback)));
    }
    // A missing key is the command's default key.
    for (std::size_t row = 0; row < kHotkeyCount; ++row) {
        const HotkeyRow& r = hotkeyRows()[row];
        s.hotkeyKeys.setFromFileText(row, app.platform.profile->read(readPath, QString::fromUtf8(kHotkeys),
                                                                     QString::fromUtf8(r.fileKey),
                                                                     QString::fromUtf8(r.defaultKey)));
    }
}

bool writeSettingsFile(AppContext& app)
{
    // Values are taken from the state, not from the window, so the handlers must have stored the
    // controls' contents before this runs.
    std::vector<ProfileWrite> writes;
    for (Setting setting : kWriteOrder) {
        const SettingKey& k = settingKey(setting);
        writes.push_back({QString::fromUtf8(k.section), QString::fromUtf8(k.key), k.take(app.state)});
    }
    // The hot keys come last, in a section of their own after the others.
    for (std::size_t row = 0; row < kHotkeyCount; ++row)
        writes.push_back({QString::fromUtf8(kHotkeys), QString::fromUtf8(hotkeyRows()[row].fileKey),
                          app.state.hotkeyKeys.fileText(row)});
    return app.platform.profile->writeKeys(settingsFilePath(app), writes);
}

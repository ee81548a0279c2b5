#include "settings/settings_file.h"

#include "app/app_context.h"
#include "platform/profile_file.h"
#include "settings/integer_value.h"
#include "ui/settings_window.h"

namespace {

constexpr char kWatermark[] = "嵌入水印";
constexpr char kAutoStop[] = "自动停止";

QString tickText(const QCheckBox* box)
{
    return QString::fromUtf8(box->isChecked() ? kTickedText : kUntickedText);
}

void putTick(QCheckBox* box, const QString& value)
{
    // Setting the tick from the program is no click: no handler runs.
    box->setChecked(value == QString::fromUtf8(kTickedText));
}

// Indexed by Setting, so this is also the read order.
const std::array<SettingKey, kSettingCount> kKeys = {{
    {kWatermark, "选择框_文字.选中", "", [](const SettingsWindow& w) { return tickText(w.选择框_文字); },
     [](SettingsWindow& w, const QString& v) { putTick(w.选择框_文字, v); }},
    {kWatermark, "选择框_图像.选中", "", [](const SettingsWindow& w) { return tickText(w.选择框_图像); },
     [](SettingsWindow& w, const QString& v) { putTick(w.选择框_图像, v); }},
    {kAutoStop, "选择框_总帧数.选中", "", [](const SettingsWindow& w) { return tickText(w.选择框_总帧数); },
     [](SettingsWindow& w, const QString& v) { putTick(w.选择框_总帧数, v); }},
    {kAutoStop, "选择框_总时间.选中", "", [](const SettingsWindow& w) { return tickText(w.选择框_总时间); },
     [](SettingsWindow& w, const QString& v) { putTick(w.选择框_总时间, v); }},
    {kWatermark, "编辑框_图像位置.内容", "", [](const SettingsWindow& w) { return w.编辑框_图像位置->text(); },
     [](SettingsWindow& w, const QString& v) { w.编辑框_图像位置->setText(v); }},
    {kWatermark, "编辑框_文字内容.内容", "",
     [](const SettingsWindow& w) { return w.编辑框_文字内容->toPlainText(); },
     [](SettingsWindow& w, const QString& v) { w.编辑框_文字内容->setPlainText(v); }},
    {kWatermark, "编辑框_文字内容.字体.字体名称", "",
     [](const SettingsWindow& w) { return w.编辑框_文字内容->fontName(); },
     [](SettingsWindow& w, const QString& v) { w.编辑框_文字内容->setFontName(v); }},
    {kWatermark, "编辑框_文字内容.字体.字体大小", "",
     [](const SettingsWindow& w) { return QString::number(w.编辑框_文字内容->fontSize()); },
     [](SettingsWindow& w, const QString& v) { w.编辑框_文字内容->setFontSize(integerValue(v)); }},
    {kWatermark, "编辑框_文字内容.文本颜色", "",
     [](const SettingsWindow& w) { return QString::number(w.编辑框_文字内容->textColour()); },
     [](SettingsWindow& w, const QString& v) { w.编辑框_文字内容->setTextColour(integerValue(v)); }},
    {kAutoStop, "编辑框_总帧数.内容", "500", [](const SettingsWindow& w) { return w.编辑框_总帧数->text(); },
     [](SettingsWindow& w, const QString& v) { w.编辑框_总帧数->setText(v); }},
    {kAutoStop, "编辑框_总时间.内容", "30", [](const SettingsWindow& w) { return w.编辑框_总时间->text(); },
     [](SettingsWindow& w, const QString& v) { w.编辑框_总时间->setText(v); }},
}};

} // namespace

const SettingKey& settingKey(Setting setting)
{
    return kKeys[size_t(setting)];
}

const std::array<Setting, kSettingCount> kReadOrder = {
    Setting::TextTick, Setting::ImageTick, Setting::FramesTick, Setting::TimeTick,
    Setting::ImagePath, Setting::Text, Setting::FontName, Setting::FontSize,
    Setting::TextColour, Setting::FrameCount, Setting::Seconds,
};

const std::array<Setting, kSettingCount> kWriteOrder = {
    Setting::TextTick, Setting::ImagePath, Setting::ImageTick, Setting::Text,
    Setting::FontName, Setting::FontSize, Setting::TextColour, Setting::FramesTick,
    Setting::FrameCount, Setting::TimeTick, Setting::Seconds,
};

QString settingsFilePath(AppContext& app)
{
    return app.platform.files->programDirectory() + QStringLiteral("/config.ini");
}

void readSettingsFile(AppContext& app, SettingsWindow& window)
{
    for (Setting setting : kReadOrder) {
        const SettingKey& k = settingKey(setting);
        const QString value = app.platform.profile->read(settingsFilePath(app), QString::fromUtf8(k.section),
                                                         QString::fromUtf8(k.key), QString::fromUtf8(k.fallback));
        k.put(window, value);
    }
}

bool writeSettingsFile(AppContext& app, const SettingsWindow& window)
{
    for (Setting setting : kWriteOrder) {
        if (!profileCanStore(settingKey(setting).take(window)))
            return false;
    }
    for (Setting setting : kWriteOrder) {
        const SettingKey& k = settingKey(setting);
        if (!app.platform.profile->write(settingsFilePath(app), QString::fromUtf8(k.section),
                                         QString::fromUtf8(k.key), k.take(window)))
            return false;
    }
    return true;
}

// The whole program on the fake platform with the real profile-file service
// on config.ini in the fake program directory, every profile call recorded,
// a way to restart the program on a config.ini, and a way to run steps
// inside the open settings window.
#pragma once

#include "file_helpers.h"
#include "platform/qt/profile_file.h"
#include "core/integer_value.h"
#include "settings/settings_window_handlers.h"
#include "support/app_fixture.h"
#include "ui/settings_window.h"

#include <QRegularExpression>
#include <QTimer>
#include <functional>

// Forwards to the real service and records each call as "read 节/键" or
// "write 节/键=值".
class RecordingProfile : public ProfileService {
public:
    QStringList calls;
    ProfileFile file;

    QString read(const QString& path, const QString& section, const QString& key, const QString& fallback) override
    {
        calls << QStringLiteral("read %1/%2").arg(section, key);
        return file.read(path, section, key, fallback);
    }
    bool write(const QString& path, const QString& section, const QString& key, const QString& value) override
    {
        calls << QStringLiteral("write %1/%2=%3").arg(section, key, value);
        return file.write(path, section, key, value);
    }
    bool writeKeys(const QString& path, const std::vector<ProfileWrite>& writes) override
    {
        for (const ProfileWrite& w : writes)
            calls << QStringLiteral("write %1/%2=%3").arg(w.section, w.key, w.value);
        return file.writeKeys(path, writes);
    }
    std::optional<Failure> writeFailure() const override { return file.writeFailure(); }
    QStringList writes() const { return calls.filter(QRegularExpression(QStringLiteral("^write "))); }
};

class SettingsFixture : public AppFixture {
protected:
    SettingsFixture()
    {
        profileService = &profile;
        restart();
        profile.calls.clear();
    }

    RecordingProfile profile;

    QString configPath() { return fake.files.programDirectory() + QStringLiteral("/config.ini"); }
    void writeConfig(const QStringList& lines) { writeBytes(configPath(), gbkLines(lines)); }
    QByteArray config() { return readBytes(configPath()); }
    // The program started anew on a config.ini of these lines.
    void restartWith(const QStringList& lines)
    {
        writeConfig(lines);
        restart();
    }

    // The state holds exactly what the window shows.
    void expectStateShows(const SettingsWindow& w, const char* when)
    {
        const RecorderState& st = s();
        const WatermarkTextBox& box = *w.编辑框_文字内容;
        EXPECT_EQ(st.textWatermarkOn, w.选择框_文字->isChecked() ? 1 : 0) << when;
        EXPECT_EQ(st.imageWatermarkOn, w.选择框_图像->isChecked() ? 1 : 0) << when;
        EXPECT_EQ(st.stopByFramesOn, w.选择框_总帧数->isChecked() ? 1 : 0) << when;
        EXPECT_EQ(st.stopByTimeOn, w.选择框_总时间->isChecked() ? 1 : 0) << when;
        EXPECT_EQ(st.watermarkImagePath, w.编辑框_图像位置->text()) << when;
        EXPECT_EQ(st.watermarkText, box.toPlainText()) << when;
        EXPECT_EQ(st.watermarkFontName, box.fontName()) << when;
        EXPECT_EQ(st.watermarkFontSize, box.fontSize()) << when;
        EXPECT_EQ(st.watermarkTextColour, box.textColour()) << when;
        EXPECT_EQ(st.watermarkFontBold, box.fontBold() ? 1 : 0) << when;
        EXPECT_EQ(st.watermarkFontItalic, box.fontItalic() ? 1 : 0) << when;
        EXPECT_EQ(st.watermarkFontUnderline, box.fontUnderline() ? 1 : 0) << when;
        EXPECT_EQ(st.watermarkFontStrikeOut, box.fontStrikeOut() ? 1 : 0) << when;
        EXPECT_EQ(st.stopFrameCountText, w.编辑框_总帧数->text()) << when;
        EXPECT_EQ(st.stopSecondsText, w.编辑框_总时间->text()) << when;
        EXPECT_EQ(st.stopFrameCount, integerValue(w.编辑框_总帧数->text())) << when;
        EXPECT_EQ(st.stopSeconds, integerValue(w.编辑框_总时间->text())) << when;
        EXPECT_EQ(st.watermarkPosition, w.组合框_水印位置->currentText()) << when;
    }

    // Runs the advanced-settings command; `body` runs inside the open window.
    // Unless the body closed it, "关闭" closes the window afterwards.
    // Returns once the command has returned.
    void withSettings(const std::function<void(SettingsWindow&)>& body)
    {
        bool ran = false;
        QTimer::singleShot(0, main.get(), [&] {
            ran = true;
            if (SettingsWindow* w = app->settings)
                body(*w);
            if (SettingsWindow* w = app->settings)
                w->按钮_取消->click();
        });
        openSettings(*app);
        EXPECT_TRUE(ran) << "the window's event loop never ran";
        EXPECT_EQ(app->settings, nullptr);
        settle();
    }

    static void tick(SettingsWindow& w) { emit w.时钟1->tick(); }
};

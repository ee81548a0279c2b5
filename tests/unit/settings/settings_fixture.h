// The whole program on the fake platform with the real profile-file service
// on config.ini in the fake program directory, every profile call recorded,
// and a way to run steps inside the open settings window.
#pragma once

#include "file_helpers.h"
#include "platform/profile_file.h"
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
    QStringList writes() const { return calls.filter(QRegularExpression(QStringLiteral("^write "))); }
};

class SettingsFixture : public AppFixture {
protected:
    SettingsFixture() { app->platform.profile = &profile; }

    RecordingProfile profile;

    QString configPath() { return fake.files.programDirectory() + QStringLiteral("/config.ini"); }
    void writeConfig(const QStringList& lines) { writeBytes(configPath(), gbkLines(lines)); }
    QByteArray config() { return readBytes(configPath()); }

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

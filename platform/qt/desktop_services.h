// Platform services built on Qt alone, shared by every OS: files, clock,
// dialogs, styles and the tray icon.
#pragma once

#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/qt/profile_file.h"
#include "platform/tray.h"

#include <QElapsedTimer>
#include <memory>

class QSystemTrayIcon;

class DesktopFiles : public FileService {
public:
    // The settings folder for a program at `programDirectory`: that folder
    // when it may be written and is no installed copy (one whose prefix has
    // the program's menu entry), else `userConfigHome`/tamrow.
    static QString chooseSettingsDirectory(const QString& programDirectory, const QString& userConfigHome);

    QString programDirectory() override;
    QString settingsDirectory() override;
    bool isFile(const QString& path) override;
    bool createFolder(const QString& path) override;
    bool deleteFolder(const QString& path) override;
    bool deleteFile(const QString& path) override;
    bool deleteEmptyFolder(const QString& path) override;
    bool sameFile(const QString& a, const QString& b) override;
    files::FolderState folderState(const QString& path) override;
    QString makePrivateFolder(const QString& namePrefix) override;
    std::optional<Failure> folderFailure() const override { return folderFailure_; }
    std::optional<QByteArray> readFile(const QString& path, qint64 maxBytes) override;
    QString picturesFolder() override;

private:
    QString settingsDirectory_; // chosen at the first call, kept for the run
    std::optional<Failure> folderFailure_;
};

class DesktopClock : public ClockService {
public:
    DesktopClock();
    int wallMinuteSecond() override;
    qint64 monotonicMs() override;
    void waitMs(int ms) override;

private:
    QElapsedTimer monotonic_;
};

class DesktopDialogs : public DialogService {
public:
    msgbox::Answer messageBox(const QString& text, const QString& title, msgbox::Buttons buttons) override;
    std::optional<QString> saveFile(const QString& filter, const QString& defaultExtension, const QString& startFolder,
                                    const QString& proposedName) override;
    std::optional<QString> openFile(const QString& filter) override;
    bool chooseFont(FontChoice& current) override;

private:
    bool fontChosenBefore_ = false;
    FontChoice lastFont_;
};

class DesktopStyles : public StyleService {
public:
    void applyVisualStyles(int option) override;
};

class DesktopShell : public ShellService {
public:
    bool openUrl(const QUrl& url) override;
};

class DesktopTray : public TrayService {
public:
    DesktopTray();
    ~DesktopTray() override;
    void install(const QIcon& icon, const QString& tip, std::function<void(int kind)> onEvent) override;
    void remove() override;
    void setIcon(const QIcon& icon) override;
    void setTip(const QString& tip) override;
    bool available() const override;
    void onAvailabilityChanged(std::function<void()> changed) override { availabilityChanged_ = std::move(changed); }
    void popupMenu(QMenu* menu) override;

    // What the installed icon shows (empty when none is installed).
    QString toolTip() const;
    QRect geometry() const;

    // Called by the OS backend that watches the desktop's tray host, after a
    // host came or went.
    void hostChanged();

private:
    std::unique_ptr<QSystemTrayIcon> icon_;
    std::function<void()> availabilityChanged_;
};

// Converts a filter "description|pattern|description|pattern" into Qt's
// "description (pattern);;description (pattern)".
QString toQtFilter(const QString& filter);

// The services every backend takes from Qt alone; a backend adds its screen
// and hot keys.
struct DesktopServices {
    DesktopTray tray;
    DesktopFiles files;
    DesktopClock clock;
    ProfileFile profile;
    DesktopDialogs dialogs;
    DesktopStyles styles;
    DesktopShell shell;

    Platform with(ScreenService* screen, HotkeyService* hotkeys)
    {
        return Platform{screen, hotkeys, &tray, &files, &clock, &profile, &dialogs, &styles, &shell};
    }
};

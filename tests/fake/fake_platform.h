// Scriptable doubles of every platform service, for tests: a screen holding a
// given image and pointer, windows with rectangles, a clock, dialog answers,
// hot keys fired on demand.
#pragma once

#include "platform/qt/frame_mailbox.h"
#include "platform/platform.h"

#include <QImage>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class FakeScreen : public ScreenService {
public:
    FakeScreen();
    // The screen's content; its size is the screen size.
    QImage image;
    int pointerX = 0;
    int pointerY = 0;
    WindowHandle windowUnder = 0;
    std::map<WindowHandle, CaptureRect> windowRects;
    std::map<WindowHandle, int> alphas;
    WindowHandle capturedBy = 0;
    // The window that key presses go to; 0 while none holds them.
    WindowHandle keyboardHolder = 0;
    int snapshotCount = 0;
    // prepareSnapshots calls, and snapshotCount at the last of them.
    int preparations = 0;
    int snapshotsBeforePreparing = -1;
    // Opacity, snapshot-of-a-rectangle and mouse-capture calls in the order
    // made: "alpha <window> <alpha>", "snapshotRect <l> <t> <r> <b>",
    // "capture <window>", "release".
    QStringList calls;

    int screenWidth() override { return image.width(); }
    int screenHeight() override { return image.height(); }
    int mouseX() override { return pointerX; }
    int mouseY() override { return pointerY; }
    Picture snapshotScreen() override;
    void prepareSnapshots() override
    {
        ++preparations;
        snapshotsBeforePreparing = snapshotCount;
    }
    Picture snapshotRect(const CaptureRect& rect, int option) override;

    // Push mode: while on, a recording's pictures are only those a test
    // delivers, handed over as a pushing screen's thread does, and between
    // deliveries the screen is unchanged; `image` is not looked at. Off, a
    // recording polls snapshotScreen as the native screens do.
    bool pushesFrames = false;
    std::unique_ptr<FrameSource> openFrames(const CaptureRect& area) override;
    // The area the last recording opened its pictures for, and how many
    // recordings opened them.
    CaptureRect framesArea;
    int framesOpened = 0;
    // In push mode: whether a recording's source is open, and what it is
    // handed (nothing while none is open, as for a stream nobody records).
    bool framesOpen() const { return !mailbox_.expired(); }
    void deliverFrame(const QImage& screenNow);
    void endFrames(const QString& reason);

    // While on, awaitScreenPicture keeps its callers (as a screen that first
    // asks the desktop for a picture) until answerPictureWaits; off, it
    // answers at once.
    bool holdsPictureWaits = false;
    void awaitScreenPicture(std::function<void(const QString& failure)> ready) override;
    void answerPictureWaits(const QString& failure = {});
    int pictureWaitsHeld() const { return int(pictureWaits_.size()); }

    // While on, awaitWindowGone keeps its callers (as a screen that takes a
    // while to take a window off) until answerWindowGoneWaits; off, it
    // answers at once. Each call is listed in `calls` as "gone <window>",
    // with whether the window was still shown to Qt then ("gone <window>
    // shown").
    bool holdsWindowGoneWaits = false;
    void awaitWindowGone(WindowHandle window, std::function<void()> gone) override;
    void answerWindowGoneWaits();
    int windowGoneWaitsHeld() const { return int(windowGoneWaits_.size()); }

    // While on, the desktop picks windows: askDesktopForWindow keeps its
    // callers until answerWindowAsks; a new ask ends those held (answered
    // with a failure), as a desktop's new session ends the one before.
    // showMonitor calls are counted.
    bool desktopPicksWindows = false;
    bool askDesktopForWindow(std::function<void(const CaptureRect& area, const QString& failure)> done) override;
    void answerWindowAsks(const CaptureRect& area, const QString& failure = {});
    int windowAsksHeld() const { return int(windowAsks_.size()); }
    void showMonitor() override { ++monitorShown; }
    int monitorShown = 0;

    // What framesUnavailable, windowPickUnavailable and regionDragUnavailable
    // say (empty: all is there).
    QString noFrames, noWindowPick, noRegionDrag;
    QString framesUnavailable() override { return noFrames; }
    QString windowPickUnavailable() override { return noWindowPick; }
    QString regionDragUnavailable() override { return noRegionDrag; }
    // The program's hook for limits that change after start-up.
    void onLimitsChanged(std::function<void()> changed) override { limitsChanged = std::move(changed); }
    std::function<void()> limitsChanged;

    WindowHandle windowUnderMouse() override { return windowUnder; }
    bool getWindowRect(WindowHandle window, CaptureRect& rect) override;
    bool setWindowAlpha(WindowHandle window, int alpha) override;
    bool captureMouse(WindowHandle window) override;
    bool releaseMouse() override;
    bool captureKeyboard(WindowHandle window) override;
    bool releaseKeyboard() override;

private:
    std::weak_ptr<FrameMailbox> mailbox_;
    std::vector<std::function<void(const QString&)>> pictureWaits_;
    std::vector<std::function<void()>> windowGoneWaits_;
    std::vector<std::function<void(const CaptureRect&, const QString&)>> windowAsks_;
};

class FakeHotkeys : public HotkeyService {
public:
    struct Registration {
        WindowHandle owner = 0;
        HotkeyReceiver* receiver = nullptr;
        int modifiers = 0;
        int virtualKey = 0;
        int id = 0;
        bool active = false;
    };
    std::vector<Registration> registrations;
    std::vector<int> unregistered;                // ids, in the order given back
    std::vector<WindowHandle> unregisteredOwners; // the owner named by each
    // Keys (modifiers * 1000 + virtual key) that another program holds.
    std::vector<int> heldElsewhere;
    // Keys (as above) this system has not: hasKey() says so and they fail.
    std::vector<int> missing;

    int registerHotkey(WindowHandle owner, HotkeyReceiver* receiver, int modifiers, int virtualKey) override;
    bool unregisterHotkey(WindowHandle owner, int id) override;
    bool hasKey(int modifiers, int virtualKey) const override;
    // The active registration of the key, or null.
    const Registration* active(int modifiers, int virtualKey) const;
    // Presses the key: notifies the receiver of its active registration.
    bool press(int modifiers, int virtualKey);
    // Off: a desktop that would ask the user about every key (a portal).
    bool keysForAMoment = true;
    bool takesKeysForAMoment() const override { return keysForAMoment; }
    // Whether a registration of that key is active now.
    bool holds(int modifiers, int virtualKey) const
    {
        for (const auto& r : registrations)
            if (r.active && r.modifiers == modifiers && r.virtualKey == virtualKey)
                return true;
        return false;
    }

private:
    int nextId_ = 0xC000;
};

class FakeTray : public TrayService {
public:
    bool installed = false;
    // Whether a notification area runs to show the icon.
    bool hostRunning = true;
    QIcon icon;
    QString tip;
    std::function<void(int)> onEvent;
    QMenu* lastPopup = nullptr;
    // Captions of the menu items offered when the popup last opened.
    QStringList lastPopupItems;

    void install(const QIcon& icon, const QString& tip, std::function<void(int kind)> onEvent) override;
    void remove() override;
    void setIcon(const QIcon& newIcon) override;
    void setTip(const QString& newTip) override;
    // Every tip set after install(), in order.
    QStringList tipsSet;
    bool available() const override { return installed && hostRunning; }
    void onAvailabilityChanged(std::function<void()> changed) override { availabilityChanged = std::move(changed); }
    std::function<void()> availabilityChanged;
    // A tray host starts or ends while the program runs, and says so.
    void setHostRunning(bool running)
    {
        hostRunning = running;
        if (availabilityChanged)
            availabilityChanged();
    }
    void popupMenu(QMenu* menu) override;
    void fire(int kind)
    {
        if (onEvent)
            onEvent(kind);
    }
};

// Real files in a private program directory; the system's temporary folder
// is a private folder beside it.
class FakeFiles : public FileService {
public:
    FakeFiles();
    QString programDirectory() override { return root_.path() + QStringLiteral("/program"); }
    // The program directory, unless a test moved the settings elsewhere (as
    // for an installed copy).
    QString settingsDirectory() override { return settingsFolder.isEmpty() ? programDirectory() : settingsFolder; }
    QString settingsFolder;
    QString systemTemporaryFolder() const { return root_.path() + QStringLiteral("/tmp"); }
    bool createFolder(const QString& path) override;
    bool isFile(const QString& path) override;
    bool deleteFolder(const QString& path) override;
    bool deleteFile(const QString& path) override;
    bool deleteEmptyFolder(const QString& path) override;
    bool sameFile(const QString& a, const QString& b) override;
    files::FolderState folderState(const QString& path) override;
    QString makePrivateFolder(const QString& namePrefix) override;
    std::optional<Failure> folderFailure() const override { return folderFailure_; }
    std::optional<QByteArray> readFile(const QString& path, qint64 maxBytes) override;
    // A private home folder beside the program directory; its Pictures
    // folder counts once a test creates it.
    QString homeFolder() const { return root_.path() + QStringLiteral("/home"); }
    QString picturesFolder() override;
    int readCount = 0;

private:
    QTemporaryDir root_;
    std::optional<Failure> folderFailure_;
};

class FakeClock : public ClockService {
public:
    int minuteSecond = 0;
    qint64 monotonic = 0;
    std::vector<int> waits;
    int wallMinuteSecond() override { return minuteSecond; }
    qint64 monotonicMs() override { return monotonic; }
    void waitMs(int ms) override
    {
        waits.push_back(ms);
        monotonic += ms;
    }
};

// In memory; the real profile-file service is tested on its own.
class FakeProfile : public ProfileService {
public:
    QMap<QString, QString> values; // "section/key" -> value
    bool failWrites = false;
    QString read(const QString& path, const QString& section, const QString& key, const QString& fallback) override;
    bool write(const QString& path, const QString& section, const QString& key, const QString& value) override;
    bool writeKeys(const QString& path, const std::vector<ProfileWrite>& writes) override;
    std::optional<Failure> writeFailure() const override;
};

class FakeDialogs : public DialogService {
public:
    struct Shown {
        QString text;
        QString title;
        msgbox::Buttons buttons = msgbox::Buttons::Ok;
    };
    std::vector<Shown> messages;
    std::deque<msgbox::Answer> answers;             // Yes/No/Cancel answers; empty gives No
    std::deque<std::optional<QString>> saveAnswers; // empty gives a cancel
    std::deque<std::optional<QString>> openAnswers;
    std::vector<QString> saveFilters, saveExtensions, saveStartFolders, saveProposedNames, openFilters;
    // The font chooser: hands back `fontResult` when confirmed; a cancel
    // hands back the current values unchanged.
    bool fontConfirms = true;
    FontChoice fontResult;
    int fontCalls = 0;
    // Run while a message box or dialog is "open" (to model the event loop
    // going on inside a modal window).
    std::function<void()> whileOpen;

    msgbox::Answer messageBox(const QString& text, const QString& title, msgbox::Buttons buttons) override;
    std::optional<QString> saveFile(const QString& filter, const QString& defaultExtension, const QString& startFolder,
                                    const QString& proposedName) override;
    std::optional<QString> openFile(const QString& filter) override;
    bool chooseFont(FontChoice& current) override;
};

class FakeStyles : public StyleService {
public:
    std::vector<int> applied;
    void applyVisualStyles(int option) override { applied.push_back(option); }
};

class FakeShell : public ShellService {
public:
    std::vector<QUrl> openedUrls;
    bool opens = true;
    bool openUrl(const QUrl& url) override
    {
        openedUrls.push_back(url);
        return opens;
    }
};

struct FakePlatform {
    FakeScreen screen;
    FakeHotkeys hotkeys;
    FakeTray tray;
    FakeFiles files;
    FakeClock clock;
    FakeProfile profile;
    FakeDialogs dialogs;
    FakeStyles styles;
    FakeShell shell;

    Platform services()
    {
        return Platform{&screen, &hotkeys, &tray, &files, &clock, &profile, &dialogs, &styles, &shell};
    }
};

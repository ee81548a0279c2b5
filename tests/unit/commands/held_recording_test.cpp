// Every command given while a handler waits inside a modal window. While a
// save or a preview writes the recording, or a question about the unsaved
// recording is open, start, preview, save and closing are refused with a
// status text, so the file written is the recording that was asked for. The
// waits that hold nothing (the open preview window, the settings window, the
// About box) let every command run as it does when idle.
#include "support/app_fixture.h"
#include "support/modal_driver.h"

#include "core/recording_hold.h"
#include "output/preview_save.h"
#include "selection/mode_watcher.h"
#include "ui/preview_window.h"
#include "ui/settings_window.h"

#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <optional>

namespace {

enum class Wait {
    SaveDialog,
    SaveEncoding,
    PreviewEncoding,
    StartQuestion,     // answered No
    StartSaveDialog,   // the question answered Yes
    ClosingQuestion,   // answered No
    ClosingSaveDialog, // the question answered Yes
    PreviewWindow,
    SettingsWindow,
    AboutBox,
};

enum class Cmd { Start, Stop, Preview, Save, Settings, About, Close };

const char* name(Wait w)
{
    static const char* names[] = {"SaveDialog",      "SaveEncoding",    "PreviewEncoding",   "StartQuestion",
                                  "StartSaveDialog", "ClosingQuestion", "ClosingSaveDialog", "PreviewWindow",
                                  "SettingsWindow",  "AboutBox"};
    return names[int(w)];
}

const char* name(Cmd c)
{
    static const char* names[] = {"Start", "Stop", "Preview", "Save", "Settings", "About", "Close"};
    return names[int(c)];
}

bool holdsTheRecording(Wait w)
{
    return w != Wait::PreviewWindow && w != Wait::SettingsWindow && w != Wait::AboutBox;
}

bool refusedWhileHeld(Cmd c)
{
    return c == Cmd::Start || c == Cmd::Preview || c == Cmd::Save || c == Cmd::Close;
}

// What is left once the wait has ended. A file is the text the encoder wrote
// ("frames=3" is the recording asked for), or nullopt when it must not exist.
struct Outcome {
    std::optional<QByteArray> savedFile;
    std::optional<QByteArray> previewFile;
    const char* status;
    int unsaved;
    int frames;
    int programEnded;
};

const QByteArray kAsked = QByteArrayLiteral("frames=3");
constexpr auto kNone = std::nullopt;
const char* const kModeText = "区域模式被选择!";

// The waits that hold the recording: whatever the command, the held
// command ends as it would have without it.
Outcome heldOutcome(Wait w)
{
    switch (w) {
    case Wait::SaveDialog:
    case Wait::SaveEncoding:
    case Wait::StartSaveDialog:
        return {kAsked, kNone, "保存成功!", 0, 3, 0};
    case Wait::PreviewEncoding:
        return {kNone, kAsked, "预览已结束!", 1, 3, 0};
    case Wait::StartQuestion:
        return {kNone, kNone, "开始录制!", 1, 0, 0};
    case Wait::ClosingQuestion:
        return {kNone, kNone, kModeText, 1, 3, 1};
    case Wait::ClosingSaveDialog:
        return {kAsked, kNone, "保存成功!", 0, 3, 1};
    default:
        break;
    }
    return {};
}

// The waits that hold nothing: the command runs as when idle. The start's
// question and the closing's question are answered No.
Outcome freeOutcome(Wait w, Cmd c)
{
    if (w == Wait::PreviewWindow) {
        // The watcher ends every cell with "预览已结束!", since the preview
        // was open; the closing removes the preview's folder.
        switch (c) {
        case Cmd::Start:
            return {kNone, kAsked, "预览已结束!", 1, 0, 0};
        case Cmd::Save:
            return {kAsked, kAsked, "预览已结束!", 0, 3, 0};
        case Cmd::Close:
            return {kNone, kNone, "预览已结束!", 1, 3, 1};
        default:
            return {kNone, kAsked, "预览已结束!", 1, 3, 0};
        }
    }
    switch (c) {
    case Cmd::Start:
        return {kNone, kNone, "开始录制!", 1, 0, 0};
    case Cmd::Stop:
        return {kNone, kNone, "录制完成!", 1, 3, 0};
    case Cmd::Preview:
        return {kNone, kAsked, "预览已结束!", 1, 3, 0};
    case Cmd::Save:
        return {kAsked, kNone, "保存成功!", 0, 3, 0};
    case Cmd::Settings:
    case Cmd::About:
        return {kNone, kNone, kModeText, 1, 3, 0};
    case Cmd::Close:
        return {kNone, kNone, kModeText, 1, 3, 1};
    }
    return {};
}

Outcome expectedOutcome(Wait w, Cmd c)
{
    if (!holdsTheRecording(w))
        return freeOutcome(w, c);
    Outcome o = heldOutcome(w);
    // The closing writes no status text of its own: a stop's stays.
    if (w == Wait::ClosingQuestion && c == Cmd::Stop)
        o.status = "录制完成!";
    return o;
}

// Frames are encoded only once the test lets them; the file written names
// the number of frames of the recording it holds.
class HeldEncoder : public SpyEncoder {
public:
    int encodedLimit = 1000;
    int framesEncoded() const override { return std::min(encodedLimit, framesAdded()); }
    bool writeFile(const QString& path) override
    {
        fileBytes = "frames=" + QByteArray::number(framesAdded());
        return SpyEncoder::writeFile(path);
    }
};

class HeldRecordingTest : public AppFixture, public ::testing::WithParamInterface<std::tuple<Wait, Cmd>> {
protected:
    HeldEncoder* encoder = nullptr;
    Wait wait = Wait::SaveDialog;
    Cmd command = Cmd::Start;
    bool injected = false;
    QString statusAfterCommand;
    int settingsWindowsSeen = 0;

    QString savedPath() { return fake.files.programDirectory() + QStringLiteral("/saved.gif"); }
    QString previewPath() { return fake.files.programDirectory() + QStringLiteral("/kovripTemp/kovrip.gif"); }

    void SetUp() override
    {
        std::tie(wait, command) = GetParam();
        auto owned = std::make_unique<HeldEncoder>();
        encoder = owned.get();
        s().gif = std::move(owned);
        spy = encoder;

        // A finished recording of three frames, not yet saved; the next
        // start would record 8 x 8 pixels with no tick in the test's time.
        s().captureRect = CaptureRect{0, 0, 8, 8};
        w().编辑框_帧间隔->setText(QStringLiteral("60000"));
        encoder->begin(GifInfo{});
        for (int i = 0; i < 3; ++i)
            encoder->addFrame(FrameInfo{10}, Picture());
        s().hasUnsavedRecording = 1;
        w().setStatusText(QString::fromUtf8(kModeText));

        fake.dialogs.saveAnswers = {savedPath()};
        if (wait == Wait::StartQuestion || wait == Wait::ClosingQuestion)
            fake.dialogs.answers = {msgbox::Answer::No};
        if (wait == Wait::StartSaveDialog || wait == Wait::ClosingSaveDialog)
            fake.dialogs.answers = {msgbox::Answer::Yes};
        if (wait == Wait::SaveEncoding || wait == Wait::PreviewEncoding)
            encoder->encodedLimit = 0;

        fake.dialogs.whileOpen = [this] {
            if (!injected && atFakeDialogWait())
                give();
        };
    }

    // The waits inside a fake message box or save dialog, now open.
    bool atFakeDialogWait() const
    {
        switch (wait) {
        case Wait::SaveDialog:
        case Wait::StartSaveDialog:
        case Wait::ClosingSaveDialog:
            return !fake.dialogs.saveFilters.empty();
        case Wait::StartQuestion:
        case Wait::ClosingQuestion:
        case Wait::AboutBox:
            return !fake.dialogs.messages.empty();
        default:
            return false;
        }
    }

    // The waits inside a real modal window.
    bool isWaitWindow(QWidget& window) const
    {
        switch (wait) {
        case Wait::SaveEncoding:
        case Wait::PreviewEncoding:
            return qobject_cast<QProgressDialog*>(&window) != nullptr;
        case Wait::PreviewWindow:
            return qobject_cast<PreviewWindow*>(&window) != nullptr;
        case Wait::SettingsWindow:
            return qobject_cast<SettingsWindow*>(&window) != nullptr;
        default:
            return false;
        }
    }

    // Gives the command by the tray's menu (the hot keys are already given
    // back during the closing's question) or as a close request (what the
    // window's close event hands on; a nested close() would be swallowed by
    // Qt while the window is closing).
    void give()
    {
        injected = true;
        // The encoder catches up now; the wait it was in ends at its next
        // poll, after the command.
        encoder->encodedLimit = 1000;
        MainWindow& m = w();
        QAction* items[] = {m.菜单_开始, m.菜单_停止, m.菜单_预览, m.菜单_保存, m.菜单_高级, m.菜单_关于};
        if (command == Cmd::Close) {
            m.onCloseRequested();
        } else {
            QAction* item = items[int(command)];
            item->setVisible(true);
            item->trigger();
        }
        statusAfterCommand = status();
    }

    void enterWait()
    {
        switch (wait) {
        case Wait::SaveDialog:
        case Wait::SaveEncoding:
            fake.hotkeys.press(hotkey::kModNone, 115);
            break;
        case Wait::PreviewEncoding:
        case Wait::PreviewWindow:
            fake.hotkeys.press(hotkey::kModNone, 114);
            break;
        case Wait::StartQuestion:
        case Wait::StartSaveDialog:
            fake.hotkeys.press(hotkey::kModNone, 112);
            break;
        case Wait::ClosingQuestion:
        case Wait::ClosingSaveDialog:
            w().close();
            break;
        case Wait::SettingsWindow:
            fake.hotkeys.press(hotkey::kModNone, 116);
            break;
        case Wait::AboutBox:
            fake.hotkeys.press(hotkey::kModAlt, hotkey::kVkA);
            break;
        }
    }

    void run()
    {
        driveModals([this] { enterWait(); },
                    [this](QWidget& window) {
                        if (qobject_cast<SettingsWindow*>(&window))
                            ++settingsWindowsSeen;
                        if (!injected && isWaitWindow(window)) {
                            // Given from the event loop inside the wait, not from the
                            // driver's own poll.
                            QPointer<QWidget> open = &window;
                            QTimer::singleShot(0, &window, [this, open] {
                                give();
                                if (open && !qobject_cast<QProgressDialog*>(open.data()))
                                    open->close();
                            });
                            return;
                        }
                        window.close(); // windows the command opened; a progress dialog ends by itself
                    });
        runModeWatcher(*app);
    }

    static std::optional<QByteArray> contents(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll();
    }

    int aboutBoxesShown() const
    {
        int n = 0;
        for (const auto& m : fake.dialogs.messages)
            n += m.title == QStringLiteral("关于") ? 1 : 0;
        return n;
    }
};

TEST_P(HeldRecordingTest, FileStatusAndRecordingAfterTheWait)
{
    run();
    ASSERT_TRUE(injected);

    const bool refused = holdsTheRecording(wait) && refusedWhileHeld(command);
    if (refused) {
        EXPECT_EQ(statusAfterCommand, recordingHeldText());
    } else {
        EXPECT_NE(statusAfterCommand, recordingHeldText());
    }
    if (command == Cmd::Stop) {
        EXPECT_EQ(statusAfterCommand, QStringLiteral("录制完成!"));
    }
    EXPECT_EQ(aboutBoxesShown(), int(wait == Wait::AboutBox) + int(command == Cmd::About));
    EXPECT_EQ(settingsWindowsSeen, int(wait == Wait::SettingsWindow || command == Cmd::Settings));

    const Outcome o = expectedOutcome(wait, command);
    EXPECT_EQ(contents(savedPath()), o.savedFile);
    EXPECT_EQ(contents(previewPath()), o.previewFile);
    EXPECT_EQ(status(), QString::fromUtf8(o.status));
    EXPECT_EQ(s().hasUnsavedRecording, o.unsaved);
    EXPECT_EQ(encoder->framesAdded(), o.frames);
    EXPECT_EQ(endProgramCalls, o.programEnded);
    EXPECT_FALSE(recordingHeld(s()));

    // A refused close runs no part of the closing sequence.
    const bool closingRan =
        wait == Wait::ClosingQuestion || wait == Wait::ClosingSaveDialog || (command == Cmd::Close && !refused);
    EXPECT_EQ(fake.hotkeys.unregistered.size(), closingRan ? 7u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    CommandsDuringWaits, HeldRecordingTest,
    ::testing::Combine(
        ::testing::Values(Wait::SaveDialog, Wait::SaveEncoding, Wait::PreviewEncoding, Wait::StartQuestion,
                          Wait::StartSaveDialog, Wait::ClosingQuestion, Wait::ClosingSaveDialog, Wait::PreviewWindow,
                          Wait::SettingsWindow, Wait::AboutBox),
        ::testing::Values(Cmd::Start, Cmd::Stop, Cmd::Preview, Cmd::Save, Cmd::Settings, Cmd::About, Cmd::Close)),
    [](const auto& test) { return std::string(name(std::get<0>(test.param))) + "_" + name(std::get<1>(test.param)); });

using HeldRecording = AppFixture;

// Buttons and hot keys are refused as the tray's menu is (the table gives
// the commands by the menu).
TEST_F(HeldRecording, ButtonsAndHotkeysAreRefusedDuringASave)
{
    struct Case {
        const char* name;
        std::function<void()> give;
    };
    MainWindow& m = w();
    const auto click = [](QPushButton* b) {
        b->setEnabled(true);
        b->click();
    };
    const Case cases[] = {
        {"start button", [&] { click(m.按钮_开始); }},
        {"preview button", [&] { click(m.按钮_预览); }},
        {"save button", [&] { click(m.按钮_保存); }},
        {"F1", [&] { fake.hotkeys.press(hotkey::kModNone, 112); }},
        {"F3", [&] { fake.hotkeys.press(hotkey::kModNone, 114); }},
        {"F4", [&] { fake.hotkeys.press(hotkey::kModNone, 115); }},
    };
    s().captureRect = CaptureRect{0, 0, 8, 8};
    spy->addFrame(FrameInfo{10}, Picture());
    s().hasUnsavedRecording = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.dialogs.messages.clear();
        fake.dialogs.saveFilters.clear();
        QString during;
        bool given = false;
        fake.dialogs.whileOpen = [&] {
            if (given)
                return;
            given = true;
            c.give();
            during = status();
        };
        fake.dialogs.saveAnswers = {std::nullopt};
        const QStringList modals = runClosingModals([&] { saveRecording(*app); });
        EXPECT_EQ(during, recordingHeldText());
        EXPECT_TRUE(modals.isEmpty());
        EXPECT_TRUE(fake.dialogs.messages.empty());
        EXPECT_EQ(fake.dialogs.saveFilters.size(), 1u);
        EXPECT_EQ(spy->calls, QStringList{QStringLiteral("addFrame")});
        EXPECT_EQ(status(), QStringLiteral("未选择路径,保存失败!"));
        s().hasUnsavedRecording = 1;
    }
}

// The refusal text stands only while the hold lasts: the text it replaced
// comes back when the last hold ends, so a mode text still enables Start.
TEST_F(HeldRecording, RefusalGivesBackTheModeTextWhenTheHoldEnds)
{
    w().setStatusText(QStringLiteral("全屏模式被选择!"));
    {
        const RecordingHold outer(*app);
        {
            const RecordingHold inner(*app);
            EXPECT_TRUE(refuseWhileHeld(*app));
            EXPECT_TRUE(refuseWhileHeld(*app));
        }
        EXPECT_EQ(status(), recordingHeldText());
        w().show(); // laid out
        const QLabel* part = w().状态条1->part(5);
        EXPECT_LE(part->fontMetrics().horizontalAdvance(status()), part->contentsRect().width());
        runModeWatcher(*app);
        EXPECT_FALSE(w().按钮_开始->isEnabled());
    }
    EXPECT_EQ(status(), QStringLiteral("全屏模式被选择!"));
    EXPECT_FALSE(refuseWhileHeld(*app));
    runModeWatcher(*app);
    EXPECT_TRUE(w().按钮_开始->isEnabled());

    // A text written during the hold is the held command's outcome: it stays.
    {
        const RecordingHold hold(*app);
        refuseWhileHeld(*app);
        w().setStatusText(QStringLiteral("保存成功!"));
    }
    EXPECT_EQ(status(), QStringLiteral("保存成功!"));
}

} // namespace

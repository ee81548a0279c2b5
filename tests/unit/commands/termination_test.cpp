// Ending at the system's request: no question, the recording stopped, the
// preview files removed and the hot keys given back once the loop is left.
#include "app/termination.h"
#include "recording/recording_control.h"
#include "support/app_fixture.h"

#include <QDir>
#include <QFile>

namespace {

using TerminationTest = AppFixture;

// Both cases make a real recording and then end the program in two steps: onTerminationRequested
// stops the work, and finishTermination does the clearing up that follows the loop.
TEST_F(TerminationTest, EndsWithoutQuestionsAndLeavesNoPreviewFiles)
{
    struct Case {
        const char* name;
        bool recording;
        bool privateFolder;
    } cases[] = {
        {"recording, kovripTemp", true, false},
        {"idle after a save, private folder", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        // The vectors are compared element by element, so the hot keys must be given back in the
        // order they were registered.
        std::vector<int> registered;
        for (const auto& r : fake.hotkeys.registrations)
            registered.push_back(r.id);
        s().captureRect = CaptureRect{0, 0, 40, 30};
        startRecording(*app);
        // Without a running timer here, the later check for an interval of 0 would pass even if
        // the request stopped nothing.
        ASSERT_GT(w().时钟_录制->intervalMs(), 0);
        if (!c.recording) {
            stopRecording(*app);
            s().hasUnsavedRecording = 0;
        }
        const QString folder = c.privateFolder ? fake.files.makePrivateFolder(QStringLiteral("tamrow-preview-"))
                                               : fake.files.programDirectory() + QStringLiteral("/kovripTemp");
        if (c.privateFolder)
            app->previewPlace.privateFolder = folder;
        QDir().mkpath(folder);
        // The unnamed QFile closes at the end of the statement and leaves an empty file, so the
        // folder can only go if its contents go too.
        QFile(folder + QStringLiteral("/kovrip.gif")).open(QIODevice::WriteOnly);

        onTerminationRequested(*app);
        onTerminationRequested(*app); // a second request changes nothing
        EXPECT_EQ(endProgramCalls, 1);
        EXPECT_EQ(w().时钟_录制->intervalMs(), 0);
        EXPECT_TRUE(fake.dialogs.messages.empty());

        // Capturing starts after both requests, so `told` holds only what finishTermination
        // writes, and one extra character fails the comparison.
        testing::internal::CaptureStderr();
        finishTermination(*app);
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(QDir(folder).exists());
        EXPECT_EQ(fake.hotkeys.unregistered, registered);
        EXPECT_EQ(told, c.recording ? std::string(unsavedAtTerminationNote()) : std::string());
        EXPECT_TRUE(fake.dialogs.messages.empty());
        EXPECT_TRUE(fake.dialogs.saveFilters.empty());

        // The next case compares whole lists and counts, so what this one gathered must go first.
        fake.hotkeys.unregistered.clear();
        fake.dialogs.messages.clear();
        endProgramCalls = 0;
    }
}

// The save dialog that the ending closes was not cancelled by the user: the
// recording stays unsaved, and the terminal is told.
TEST_F(TerminationTest, ASaveDialogClosedByTheEndLeavesTheRecordingUnsaved)
{
    spy->frames = {SpyEncoder::Frame{}};
    s().hasUnsavedRecording = 1;
    w().setStatusText(QStringLiteral("录制完成!"));
    fake.dialogs.saveAnswers = {std::nullopt};
    // The request arrives while the dialog is open, and the dialog then answers nullopt. The flag
    // and the status text set above must both outlast that answer.
    fake.dialogs.whileOpen = [this] { onTerminationRequested(*app); };
    // F1 + 3 is F4, the key of the save command.
    fake.hotkeys.press(hotkey::kModNone, hotkey::kVkF1 + 3);
    ASSERT_EQ(fake.dialogs.saveFilters.size(), 1u);
    EXPECT_EQ(endProgramCalls, 1);
    EXPECT_EQ(s().hasUnsavedRecording, 1);
    EXPECT_EQ(status(), QStringLiteral("录制完成!"));

    testing::internal::CaptureStderr();
    finishTermination(*app);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(unsavedAtTerminationNote()));
}

} // namespace

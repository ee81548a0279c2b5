// Closing the main window: the temporary folder, the hot keys given back, the
// question about an unsaved recording and the end of the program.
#include "support/app_fixture.h"

#include <QDir>
#include <QFile>

namespace {

class ClosingTest : public AppFixture {
protected:
    QString folder() { return fake.files.programDirectory() + QStringLiteral("/kovripTemp"); }

    ClosingTest()
    {
        spy->frames = {SpyEncoder::Frame{}}; // an animation to save
        QDir().mkpath(folder());
        QFile(folder() + QStringLiteral("/kovrip.gif")).open(QIODevice::WriteOnly);
        for (const auto& r : fake.hotkeys.registrations)
            registeredIds.push_back(r.id);
        // How many keys were given back when the question was asked.
        fake.dialogs.whileOpen = [this] {
            if (unregisteredAtQuestion < 0)
                unregisteredAtQuestion = int(fake.hotkeys.unregistered.size());
        };
    }

    std::vector<int> registeredIds;
    int unregisteredAtQuestion = -1;

    void expectHotkeysGivenBack()
    {
        EXPECT_EQ(fake.hotkeys.unregistered, registeredIds);
        for (WindowHandle owner : fake.hotkeys.unregisteredOwners)
            EXPECT_EQ(owner, WindowHandle(w().winId()));
    }

    // The keys are held again, under the ids now stored, and work.
    void expectHotkeysHeldAgain()
    {
        std::vector<int> active;
        for (const auto& r : fake.hotkeys.registrations)
            if (r.active)
                active.push_back(r.id);
        const std::vector<int> stored = {s().hotkeyIds[0], s().hotkeyIds[1],  s().hotkeyIds[2], s().hotkeyIds[3],
                                         s().hotkeyIds[4], s().aboutHotkeyId, s().pauseHotkeyId};
        EXPECT_EQ(active, stored);
        ASSERT_TRUE(fake.hotkeys.press(hotkey::kModAlt, hotkey::kVkA));
        EXPECT_EQ(fake.dialogs.messages.back().title, QStringLiteral("关于"));
    }
};

TEST_F(ClosingTest, NothingUnsavedEndsWithoutAQuestion)
{
    w().close();
    EXPECT_FALSE(QDir(folder()).exists());
    expectHotkeysGivenBack();
    EXPECT_TRUE(fake.dialogs.messages.empty());
    EXPECT_TRUE(fake.dialogs.saveFilters.empty());
    EXPECT_EQ(endProgramCalls, 1);
}

TEST_F(ClosingTest, UnsavedRecordingIsOfferedThenTheProgramEnds)
{
    enum class Dialog { None, Save };
    struct Case {
        const char* name;
        msgbox::Answer answer;
        Dialog dialog;
        const char* status;
    } cases[] = {
        {"no", msgbox::Answer::No, Dialog::None, "就绪!"},
        {"yes, saved", msgbox::Answer::Yes, Dialog::Save, "保存成功!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.dialogs.messages.clear();
        fake.dialogs.saveFilters.clear();
        fake.hotkeys.unregistered.clear();
        unregisteredAtQuestion = -1;
        endProgramCalls = 0;
        w().setStatusText(QStringLiteral("就绪!"));
        s().hasUnsavedRecording = 1;
        const QString path = fake.files.programDirectory() + QStringLiteral("/closing.gif");
        QFile::remove(path);
        fake.dialogs.answers = {c.answer};
        fake.dialogs.saveAnswers = {c.dialog == Dialog::Save ? std::optional<QString>(path) : std::nullopt};

        w().close();

        ASSERT_EQ(fake.dialogs.messages.size(), 1u);
        EXPECT_EQ(fake.dialogs.messages[0].text, QStringLiteral("上次录制信息未保存,是否保存?"));
        EXPECT_EQ(fake.dialogs.messages[0].title, QStringLiteral("Tamrow提示"));
        EXPECT_EQ(fake.dialogs.messages[0].buttons, msgbox::Buttons::YesNoCancel);
        EXPECT_EQ(unregisteredAtQuestion, 7);
        EXPECT_EQ(fake.dialogs.saveFilters.size(), c.dialog == Dialog::None ? 0u : 1u);
        EXPECT_EQ(QFile::exists(path), c.dialog == Dialog::Save);
        EXPECT_EQ(status(), QString::fromUtf8(c.status));
        EXPECT_EQ(endProgramCalls, 1);
    }
}

// Mend: when the user asked to save and no file was written (the write
// failed, or the save dialog was cancelled), the program stays with the
// save's status text so the recording can still be saved, its hot keys
// working again; the next close asks again.
TEST_F(ClosingTest, NoFileSavedKeepsTheProgramWithItsHotkeys)
{
    struct Case {
        const char* name;
        bool writeSucceeds;
        std::optional<QString> saveAnswer;
        const char* status;
    } cases[] = {
        {"write failed", false, fake.files.programDirectory() + QStringLiteral("/readonly/x.gif"), "保存失败!"},
        {"dialog cancelled", true, std::nullopt, "未选择路径,保存失败!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        registeredIds.clear();
        for (const auto& r : fake.hotkeys.registrations)
            registeredIds.push_back(r.id);
        fake.hotkeys.unregistered.clear();
        fake.hotkeys.unregisteredOwners.clear();
        endProgramCalls = 0;
        spy->frames = {SpyEncoder::Frame{}};
        s().hasUnsavedRecording = 1;
        spy->writeSucceeds = c.writeSucceeds;
        fake.dialogs.answers = {msgbox::Answer::Yes};
        fake.dialogs.saveAnswers = {c.saveAnswer};

        w().close();

        EXPECT_EQ(endProgramCalls, 0);
        EXPECT_EQ(status(), QString::fromUtf8(c.status));
        EXPECT_EQ(s().hasUnsavedRecording, 1);
        expectHotkeysGivenBack();
        expectHotkeysHeldAgain();

        fake.dialogs.answers = {msgbox::Answer::No};
        w().close();
        EXPECT_EQ(fake.dialogs.messages.back().text, QStringLiteral("上次录制信息未保存,是否保存?"));
        EXPECT_EQ(endProgramCalls, 1);
    }
}

// Cancel keeps the program with nothing saved or asked for and the recording
// still unsaved; the next close asks again.
TEST_F(ClosingTest, CancelKeepsTheProgramWithTheRecordingUnsaved)
{
    s().hasUnsavedRecording = 1;
    w().setStatusText(QStringLiteral("录制完成!"));
    fake.dialogs.answers = {msgbox::Answer::Cancel};

    w().close();

    EXPECT_EQ(endProgramCalls, 0);
    EXPECT_TRUE(fake.dialogs.saveFilters.empty());
    EXPECT_EQ(s().hasUnsavedRecording, 1);
    EXPECT_EQ(status(), QStringLiteral("录制完成!"));
    expectHotkeysGivenBack();
    expectHotkeysHeldAgain();

    fake.dialogs.answers = {msgbox::Answer::No};
    w().close();
    EXPECT_EQ(fake.dialogs.messages.back().text, QStringLiteral("上次录制信息未保存,是否保存?"));
    EXPECT_EQ(endProgramCalls, 1);
}

} // namespace

// Saving: the dialog's settings, the three outcomes and what they leave in
// hasUnsavedRecording.
#include "support/app_fixture.h"

#include "output/preview_save.h"
#include "platform/save_marker.h"

#include <QDir>
#include <QFile>

namespace {

using SaveTest = AppFixture;

TEST_F(SaveTest, OutcomesReportAndMarkTheRecording)
{
    enum class Dialog { Cancel, Choose };
    struct Case {
        const char* name;
        Dialog dialog;
        bool writeSucceeds;
        const char* status;
        int unsavedAfter;
    } cases[] = {
        {"cancel", Dialog::Cancel, true, "未选择路径,保存失败!", 0},
        {"saved", Dialog::Choose, true, "保存成功!", 0},
        // Mend: a failed write keeps the recording unsaved, so the prompts at
        // the next start and at closing still offer to save it.
        {"write failed", Dialog::Choose, false, "保存失败!", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = fake.files.programDirectory() + QStringLiteral("/out-") + QString::fromUtf8(c.name)
                             + QStringLiteral(".gif");
        s().hasUnsavedRecording = 1;
        spy->writtenPaths.clear();
        spy->writeSucceeds = c.writeSucceeds;
        fake.dialogs.saveAnswers = {c.dialog == Dialog::Choose ? std::optional<QString>(path) : std::nullopt};

        saveRecording(*app);

        EXPECT_EQ(fake.dialogs.saveFilters.back(), QStringLiteral("动画文件(*.gif)|*.gif"));
        EXPECT_EQ(fake.dialogs.saveExtensions.back(), QStringLiteral("gif"));
        EXPECT_EQ(status(), QString::fromUtf8(c.status));
        EXPECT_EQ(s().hasUnsavedRecording, c.unsavedAfter);
        if (c.dialog == Dialog::Choose)
            EXPECT_EQ(spy->writtenPaths, std::vector<QString>{path});
        else
            EXPECT_TRUE(spy->writtenPaths.empty());
        EXPECT_EQ(QFile::exists(path), c.dialog == Dialog::Choose && c.writeSucceeds);
    }
    EXPECT_TRUE(fake.dialogs.messages.empty());
}

// While the file is written a marker in the program directory names its
// folder (for the start after a kill); afterwards it is gone, either way.
TEST_F(SaveTest, MarksTheFolderBeingWrittenUntilTheWriteEnds)
{
    const QString folder = fake.files.programDirectory() + QStringLiteral("/videos");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString marker = saveMarkerPath(fake.files.programDirectory());
    for (const bool succeeds : {true, false}) {
        SCOPED_TRACE(succeeds);
        QByteArray markedDuringWrite;
        spy->duringWrite = [&](const QString&) {
            QFile file(marker);
            if (file.open(QIODevice::ReadOnly))
                markedDuringWrite = file.readAll();
        };
        spy->writeSucceeds = succeeds;
        fake.dialogs.saveAnswers = {folder + QStringLiteral("/out.gif")};
        saveRecording(*app);
        EXPECT_EQ(markedDuringWrite, folder.toUtf8() + '\n');
        EXPECT_FALSE(QFile::exists(marker));
    }
}

} // namespace

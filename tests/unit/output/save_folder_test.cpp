// Where the save dialog opens (the last save's folder in this run, else the
// user's pictures, else home) and the saved file's path as the tool tip of
// the status text until the next save.
#include "support/app_fixture.h"

#include "output/preview_save.h"

#include <QDir>

namespace {

using SaveFolderTest = AppFixture;

TEST_F(SaveFolderTest, DialogOpensWhereTheUserLastSavedElseInPictures)
{
    const QString home = fake.files.homeFolder();
    const QString pictures = home + QStringLiteral("/Pictures");
    const QString first = fake.files.programDirectory() + QStringLiteral("/first");
    const QString second = fake.files.programDirectory() + QStringLiteral("/second");
    QDir().mkpath(first);
    QDir().mkpath(second);

    struct Step {
        const char* name;
        std::function<void()> before;
        std::optional<QString> answer; // nullopt: the dialog is cancelled
        bool writeSucceeds;
        QString startFolder; // where this step's dialog opens
        QString toolTip;     // of the status text afterwards
    } steps[] = {
        {"no pictures folder", [] {}, std::nullopt, true, home, QString()},
        {"pictures folder made", [&] { QDir().mkpath(pictures); }, first + QStringLiteral("/a.gif"), true, pictures,
         first + QStringLiteral("/a.gif")},
        {"after the first save", [] {}, second + QStringLiteral("/b.gif"), true, first,
         second + QStringLiteral("/b.gif")},
        {"after the second save, cancelled", [] {}, std::nullopt, true, second, QString()},
        {"after a cancel, a failed write", [] {}, first + QStringLiteral("/c.gif"), false, second,
         first + QStringLiteral("/c.gif: 无法写入")},
        {"after a failed write", [] {}, std::nullopt, true, second, QString()},
        {"last folder gone", [&] { QDir(second).removeRecursively(); }, std::nullopt, true, pictures, QString()},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.before();
        spy->frames = {SpyEncoder::Frame{}};
        spy->writeSucceeds = step.writeSucceeds;
        w().setStatusToolTip(QStringLiteral("from before"));
        fake.dialogs.saveAnswers = {step.answer};

        saveRecording(*app);

        ASSERT_FALSE(fake.dialogs.saveStartFolders.empty());
        // The folder of the last save comes in the OS's own separators.
        EXPECT_EQ(QDir::fromNativeSeparators(fake.dialogs.saveStartFolders.back()), step.startFolder);
        // A failure's reason names the path in the OS's own separators too.
        EXPECT_EQ(QDir::fromNativeSeparators(w().statusToolTip()), step.toolTip);
        // The described texts stay as they are.
        if (step.answer && step.writeSucceeds) {
            EXPECT_EQ(status(), QStringLiteral("保存成功!"));
        }
    }
}

} // namespace

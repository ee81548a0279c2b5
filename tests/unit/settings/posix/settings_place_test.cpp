// Where the program keeps its files: beside a portable copy that may write
// there, in the user's settings folder for an installed or read-only copy,
// with the same config.ini bytes either way.
#include "output/preview_save.h"
#include "platform/qt/desktop_services.h"
#include "platform/qt/save_marker.h"
#include "settings/settings_file.h"
#include "settings_fixture.h"
#include "support/fault_env.h"
#include "support/modal_driver.h"
#include "ui/preview_window.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Runs the folder choice against three made-up installations that differ in one respect each, and
// checks both the returned path and what the choice creates on disk.
TEST(SettingsPlace, ChosenByWhetherTheCopyIsPortable)
{
    enum class Copy { Portable, Installed, ReadOnly };
    for (const Copy copy : {Copy::Portable, Copy::Installed, Copy::ReadOnly}) {
        SCOPED_TRACE(int(copy));
        // A new root for each kind keeps a settings folder created in one round from being found
        // in the next.
        QTemporaryDir root;
        const QString bin = root.filePath(QStringLiteral("prefix/bin"));
        const QString configHome = root.filePath(QStringLiteral("home/.config"));
        ASSERT_TRUE(QDir().mkpath(bin));
        // An installed copy is recognised by the desktop entry in the share folder next to bin.
        // Its bin folder stays writable here, so the entry alone decides the result.
        if (copy == Copy::Installed) {
            const QString applications = root.filePath(QStringLiteral("prefix/share/applications"));
            ASSERT_TRUE(QDir().mkpath(applications));
            writeBytes(applications + QStringLiteral("/org.tamrow.Tamrow.desktop"), "[Desktop Entry]\n");
        }
        // Declared after the temporary folder and so destroyed before it, which ends the read-only
        // state before the folder is cleaned up.
        std::optional<faultenv::ReadOnlyFolder> readOnly;
        if (copy == Copy::ReadOnly) {
            readOnly.emplace(bin);
            ASSERT_TRUE(readOnly->active());
        }

        const QString chosen = DesktopFiles::chooseSettingsDirectory(bin, configHome);
        if (copy == Copy::Portable) {
            EXPECT_EQ(chosen, bin);
            // A portable copy must leave no trace in the user's home, not even an empty settings
            // folder.
            EXPECT_FALSE(QFileInfo::exists(configHome));
        } else {
            EXPECT_EQ(chosen, configHome + QStringLiteral("/tamrow"));
            // Nothing in the test made this folder, so the choice itself has to create it, parents
            // included.
            EXPECT_TRUE(QFileInfo(chosen).isDir());
            // The group must not be able to read the folder, and others can neither read nor write
            // it.
            EXPECT_EQ(QFileInfo(chosen).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
                      QFile::Permissions());
        }
    }
}

// An installed copy on the fake platform: settings in a folder of the
// user's, the preview in a private folder, nothing written beside the
// executable.
class InstalledCopyTest : public SettingsFixture {
protected:
    // The base fixture is constructed first, without this folder, so the program has to start
    // again before it uses the new place.
    InstalledCopyTest()
    {
        fake.files.settingsFolder = userSettings.path();
        restart();
    }
    QTemporaryDir userSettings;
    QString userConfig() const { return userSettings.filePath(QStringLiteral("config.ini")); }
    QString besideConfig() { return fake.files.programDirectory() + QStringLiteral("/config.ini"); }
};

TEST_F(InstalledCopyTest, SavesTheSameBytesInTheUsersFolder)
{
    withSettings([&](SettingsWindow& w) { w.按钮_确定->click(); });
    EXPECT_FALSE(QFileInfo::exists(besideConfig()));
    EXPECT_EQ(
        readBytes(userConfig()),
        readBytes(
            QFileInfo(QString::fromUtf8(__FILE__)).dir().filePath(QStringLiteral("../fixtures/first_write.ini"))));
}

// Both files are looked for when the program starts, hence the restart after each write. The file
// beside the executable is a fallback for users without a config of their own.
TEST_F(InstalledCopyTest, AConfigLeftBesideTheExecutableIsReadUntilTheUsersOwnExists)
{
    writeBytes(besideConfig(), gbkLines({QStringLiteral("[自动停止]"), QStringLiteral("编辑框_总帧数.内容=42")}));
    restart();
    EXPECT_EQ(s().stopFrameCountText, QStringLiteral("42"));

    // The older file still holds 42 at this point, so reading 7 proves that the user's own file
    // takes precedence.
    writeBytes(userConfig(), gbkLines({QStringLiteral("[自动停止]"), QStringLiteral("编辑框_总帧数.内容=7")}));
    restart();
    EXPECT_EQ(s().stopFrameCountText, QStringLiteral("7"));
}

TEST_F(InstalledCopyTest, PreviewsInAPrivateFolderAndSavesMarkTheUsersFolder)
{
    spy->frames = {SpyEncoder::Frame{}}; // one frame recorded
    QString used;
    driveModals([&] { previewRecording(*app); },
                [&](QWidget& window) {
                    // Noted while the preview is open, because the folder is gone once the window
                    // closes, as checked below.
                    used = previewFolderPath(*app);
                    EXPECT_TRUE(QFileInfo(used + QStringLiteral("/kovrip.gif")).isFile());
                    qobject_cast<PreviewWindow*>(&window)->按钮1->click();
                });
    EXPECT_TRUE(used.startsWith(fake.files.systemTemporaryFolder() + QStringLiteral("/tamrow-preview-")))
        << used.toStdString();
    EXPECT_FALSE(QFileInfo::exists(used));

    QByteArray marked;
    // The marker is read from inside the encoder's write, which shows that it is already in place
    // while the output is being made.
    spy->duringWrite = [&](const QString&) { marked = readBytes(saveMarkerPath(userSettings.path())); };
    const QString out = userSettings.filePath(QStringLiteral("clip.gif"));
    fake.dialogs.saveAnswers = {out};
    saveRecording(*app);
    const QByteArray target = out.toUtf8();
    // The second line is the length of the path in UTF-8 bytes, not characters: /tmp/x/clip.gif
    // would give 15, and a Chinese character would usually add 3.
    EXPECT_EQ(marked, "tamrow-save-marker 2\n" + QByteArray::number(target.size()) + '\n' + target + '\n');
    // Nothing of ours beside the executable.
    EXPECT_TRUE(QDir(fake.files.programDirectory())
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                    .isEmpty());
}

} // namespace

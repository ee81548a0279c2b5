// The start's clean-up after a save that was killed half-way, from the marker
// the save left: it removes the temporary files of exactly the file that was
// being saved, and only regular files of this user; a marker it cannot read
// exactly (of this version or of an older one) cleans nothing.
#include "support/fault_env.h"

#include "platform/qt/save_marker.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace faultenv;

namespace {

const QByteArray kUserFile = QByteArrayLiteral("a file of the user's");

QByteArray markerFor(const QByteArray& path)
{
    return "tamrow-save-marker 2\n" + QByteArray::number(path.size()) + '\n' + path + '\n';
}

TEST(InterruptedSave, RemovesOnlyTheTemporariesOfTheFileTheMarkerNames)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString program = root.filePath(QStringLiteral("program"));
    // The save went into a folder whose name ends in a space, beside one
    // whose name lacks it.
    const QString folder = root.filePath(QStringLiteral("out/trail "));
    const QString sibling = root.filePath(QStringLiteral("out/trail"));
    const QByteArray folderBytes = QFile::encodeName(folder);
    const QString leftover = QStringLiteral("/.x.gif.tamrow-tmp-Ab12Cd");

    const struct {
        const char* name;
        QByteArray marker;
        QStringList removed; // paths below root; everything else stays
    } cases[] = {
        {"the marker of this version", markerFor(folderBytes + "/x.gif"), {QStringLiteral("out/trail ") + leftover}},
        {"an older marker: its folder exactly",
         folderBytes + '\n',
         {QStringLiteral("out/trail ") + leftover, QStringLiteral("out/trail /.mine.gif.tamrow-tmp-ABCDEF")}},
        {"a length that is one short",
         "tamrow-save-marker 2\n" + QByteArray::number(folderBytes.size() + 5) + '\n' + folderBytes + "/x.gif\n",
         {}},
        {"a cut marker", markerFor(folderBytes + "/x.gif").chopped(1), {}},
        {"a signed length", "tamrow-save-marker 2\n+" + markerFor(folderBytes + "/x.gif").mid(21), {}},
        {"a relative path", markerFor("out/trail /x.gif"), {}},
        {"an older marker of two lines", folderBytes + "\n" + QFile::encodeName(sibling) + '\n', {}},
        {"an older marker without its line end", folderBytes, {}},
        {"an older marker of a relative folder", "out/trail \n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(root.path()).removeRecursively();
        for (const QString& made : {program, folder, sibling})
            ASSERT_TRUE(QDir().mkpath(made));
        for (const QString& place : {folder, sibling}) {
            ASSERT_TRUE(writeBytes(place + leftover, "half a GIF"));
            ASSERT_TRUE(writeBytes(place + QStringLiteral("/x.gif"), "GIF89a the user's earlier animation"));
            ASSERT_TRUE(writeBytes(place + QStringLiteral("/.mine.gif.tamrow-tmp-ABCDEF"), kUserFile));
            // A link named as a temporary of x.gif is no temporary of ours.
            ASSERT_TRUE(
                QFile::link(place + QStringLiteral("/x.gif"), place + QStringLiteral("/.x.gif.tamrow-tmp-Link00")));
        }
        ASSERT_TRUE(writeBytes(saveMarkerPath(program), c.marker));
        const auto before = snapshot(root.path());

        {
            RealProgram next(program);
        }

        auto expected = before;
        expected.remove(QStringLiteral("program/kovripSaving"));
        for (const QString& path : c.removed)
            expected.remove(path);
        EXPECT_EQ(snapshot(root.path()), expected);
    }
}

TEST(InterruptedSave, LeavesAnotherUsersFileNamedAsATemporary)
{
    if (!isRoot())
        GTEST_SKIP() << "needs root to give a file to another user";
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString program = root.filePath(QStringLiteral("program"));
    const QString folder = root.filePath(QStringLiteral("out"));
    for (const QString& made : {program, folder})
        ASSERT_TRUE(QDir().mkpath(made));
    const QString foreign = folder + QStringLiteral("/.x.gif.tamrow-tmp-Ab12Cd");
    ASSERT_TRUE(writeBytes(foreign, kUserFile));
    ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), 4242, 4242), 0);
    const QString foreignInProgram = program + QStringLiteral("/.config.ini.tamrow-tmp-Ab12Cd");
    ASSERT_TRUE(writeBytes(foreignInProgram, kUserFile));
    ASSERT_EQ(::chown(QFile::encodeName(foreignInProgram).constData(), 4242, 4242), 0);
    ASSERT_TRUE(writeBytes(saveMarkerPath(program), markerFor(QFile::encodeName(folder) + "/x.gif")));

    {
        RealProgram next(program);
    }

    EXPECT_EQ(readBytes(foreign), kUserFile);
    EXPECT_EQ(readBytes(foreignInProgram), kUserFile);
    EXPECT_FALSE(QFile::exists(saveMarkerPath(program)));
}

} // namespace

// Whole-file reads that take regular files only, folder removal that follows
// no link, and the look at a folder before the program makes it its own.
#include "platform/qt/desktop_services.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each test builds real files, folders, links and FIFOs below a temporary root, runs the file
// services on them, and checks both the returned value and what is left on disk. The helpers take
// names relative to that root and resolve them through at(). Links often lead to a folder named
// outside, so a removal that followed one would be seen as a loss there. The root belongs to one
// test and goes with its fixture, so nothing carries over between tests, though steps within a
// test may build on earlier ones.
class FileAccess : public ::testing::Test {
protected:
    QString at(const QString& name) const { return root.path() + QLatin1Char('/') + name; }
    // A failed ASSERT in a helper records the failure but returns only from the helper; the
    // calling test runs on.
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile file(at(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    // The target is stored as given and not resolved against the root, so callers pass at(...) for
    // entries in the root and plain absolute paths for devices. It need not exist, which is how
    // dangling links are made.
    void link(const QString& target, const QString& name)
    {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at(name)).constData()), 0);
    }
    // mkpath also creates the parents, so one call with "temp/nested/more" makes all three levels.
    void folder(const QString& name) { ASSERT_TRUE(QDir().mkpath(at(name))); }
    // The System filter is needed to list dangling links and Hidden to list dot files; without
    // them leftovers would go unnoticed. Sorting by name lets the result be compared with a fixed
    // list.
    QStringList entries(const QString& name) const
    {
        return QDir(at(name)).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                        QDir::Name);
    }

    QTemporaryDir root;
    DesktopFiles files;
};

TEST_F(FileAccess, ReadsOnlyRegularFilesWithinTheLimitAndNeverBlocks)
{
    constexpr qint64 kLimit = 64 * 1024 * 1024;
    write(QStringLiteral("small"), QByteArrayLiteral("GIF89a"));
    write(QStringLiteral("empty"), QByteArray());
    QFile sparse(at(QStringLiteral("oversized")));
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    ASSERT_TRUE(sparse.resize(kLimit + 1)); // sparse: costs no disk
    sparse.close();
    QFile full(at(QStringLiteral("at-limit")));
    ASSERT_TRUE(full.open(QIODevice::WriteOnly));
    // Ten zero bytes, read with limits of 10 and 9: a file exactly as long as the limit is still
    // returned, one byte more is refused.
    ASSERT_TRUE(full.resize(10));
    full.close();
    ASSERT_EQ(::mkfifo(QFile::encodeName(at(QStringLiteral("fifo"))).constData(), 0600), 0);
    folder(QStringLiteral("folder"));
    link(at(QStringLiteral("small")), QStringLiteral("to-small"));
    link(QStringLiteral("/dev/zero"), QStringLiteral("to-zero"));
    link(at(QStringLiteral("fifo")), QStringLiteral("to-fifo"));
    link(at(QStringLiteral("folder")), QStringLiteral("to-folder"));
    link(at(QStringLiteral("nowhere")), QStringLiteral("dangling"));

    struct Case {
        const char* path; // relative to the root unless absolute
        qint64 limit;
        // No value means the read was refused, while an empty array means a regular file without
        // content; the "empty" case depends on the difference.
        std::optional<QByteArray> expected;
    };
    const Case cases[] = {
        {"small", kLimit, QByteArrayLiteral("GIF89a")},
        {"small", files::kNoLimit, QByteArrayLiteral("GIF89a")},
        {"to-small", kLimit, QByteArrayLiteral("GIF89a")},
        {"empty", kLimit, QByteArray()},
        {"at-limit", 10, QByteArray(10, '\0')},
        {"at-limit", 9, std::nullopt},
        {"oversized", kLimit, std::nullopt},
        {"missing", kLimit, std::nullopt},
        {"", kLimit, std::nullopt},
        {"dangling", kLimit, std::nullopt},
        {"folder", kLimit, std::nullopt},
        {"to-folder", kLimit, std::nullopt},
        {"fifo", kLimit, std::nullopt}, // no writer: a blocking open would wait for ever
        {"to-fifo", files::kNoLimit, std::nullopt},
        {"/dev/zero", kLimit, std::nullopt}, // endless: a read to the end never ends
        {"/dev/zero", files::kNoLimit, std::nullopt},
        {"to-zero", kLimit, std::nullopt},
        {"/dev/null", kLimit, std::nullopt},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.path);
        // Absolute paths and the empty path go in unchanged. Passing "" through at() would name
        // the root folder and test something else.
        const QString path = name.startsWith(QLatin1Char('/')) || name.isEmpty() ? name : at(name);
        EXPECT_EQ(files.readFile(path, c.limit), c.expected) << c.path << " limit " << c.limit;
    }
}

TEST_F(FileAccess, FolderRemovalTakesEverythingInsideButEntersNoLink)
{
    // The tree outside is a sibling of temp and reachable from it only by links, so it must
    // survive the removal with all its content.
    folder(QStringLiteral("outside/sub"));
    write(QStringLiteral("outside/keep.gif"), QByteArrayLiteral("keep"));
    write(QStringLiteral("outside/sub/deep"), QByteArrayLiteral("deep"));
    folder(QStringLiteral("temp/nested/more"));
    write(QStringLiteral("temp/kovrip.gif"), QByteArrayLiteral("gif"));
    write(QStringLiteral("temp/.hidden"), QByteArrayLiteral("h"));
    write(QStringLiteral("temp/nested/more/file"), QByteArrayLiteral("f"));
    link(at(QStringLiteral("outside")), QStringLiteral("temp/to-folder"));
    link(at(QStringLiteral("outside/keep.gif")), QStringLiteral("temp/nested/to-file"));
    link(at(QStringLiteral("nowhere")), QStringLiteral("temp/dangling"));

    EXPECT_TRUE(files.deleteFolder(at(QStringLiteral("temp"))));
    EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("temp"))));
    EXPECT_EQ(entries(QStringLiteral("outside")), (QStringList{QStringLiteral("keep.gif"), QStringLiteral("sub")}));
    EXPECT_EQ(entries(QStringLiteral("outside/sub")), QStringList{QStringLiteral("deep")});
}

TEST_F(FileAccess, FolderRemovalLeavesAPathThatIsNoRealFolder)
{
    folder(QStringLiteral("outside"));
    write(QStringLiteral("outside/keep.gif"), QByteArrayLiteral("keep"));
    write(QStringLiteral("file"), QByteArrayLiteral("file"));
    link(at(QStringLiteral("outside")), QStringLiteral("to-folder"));

    // A trailing separator would make the system follow the link.
    for (const char* name : {"to-folder", "to-folder/", "to-folder//", "file", "missing"}) {
        const QString path = at(QString::fromUtf8(name));
        // exists() follows links and isSymLink() looks at the link itself, so together they also
        // notice a link whose target is gone. Noting the state beforehand lets "missing" share the
        // check with the paths that must stay.
        const bool wasThere = QFileInfo(path).isSymLink() || QFileInfo::exists(path);
        EXPECT_FALSE(files.deleteFolder(path)) << name;
        EXPECT_EQ(QFileInfo(path).isSymLink() || QFileInfo::exists(path), wasThere) << name;
    }
    EXPECT_TRUE(QFileInfo(at(QStringLiteral("to-folder"))).isSymLink());
    EXPECT_EQ(entries(QStringLiteral("outside")), QStringList{QStringLiteral("keep.gif")});
}

// One file removed, a link as a link; a folder only while empty, never
// through a link; one file known under two names.
TEST_F(FileAccess, SingleRemovalsFollowNoLinkAndSameFileSeesThroughNames)
{
    folder(QStringLiteral("outside"));
    write(QStringLiteral("outside/keep.gif"), QByteArrayLiteral("keep"));
    folder(QStringLiteral("full"));
    write(QStringLiteral("full/mine.gif"), QByteArrayLiteral("mine"));
    folder(QStringLiteral("empty"));
    write(QStringLiteral("file"), QByteArrayLiteral("file"));
    link(at(QStringLiteral("outside/keep.gif")), QStringLiteral("to-file"));
    link(at(QStringLiteral("outside")), QStringLiteral("to-folder"));
    folder(QStringLiteral("to-empty-target"));
    link(at(QStringLiteral("to-empty-target")), QStringLiteral("to-empty"));

    struct Case {
        const char* name;
        // A pointer to member lets one table cover both removal calls.
        bool (DesktopFiles::*remove)(const QString&);
        bool removed;
    };
    const Case cases[] = {
        {"file/", &DesktopFiles::deleteFile, false},
        {"full", &DesktopFiles::deleteFile, false},
        {"to-file", &DesktopFiles::deleteFile, true}, // the link, not its file
        {"file", &DesktopFiles::deleteFile, true},
        {"missing", &DesktopFiles::deleteFile, false},
        {"full", &DesktopFiles::deleteEmptyFolder, false},
        {"to-empty", &DesktopFiles::deleteEmptyFolder, false},
        {"to-empty/", &DesktopFiles::deleteEmptyFolder, false},
        {"to-folder", &DesktopFiles::deleteEmptyFolder, false},
        {"empty", &DesktopFiles::deleteEmptyFolder, true},
    };
    // The rows run in order and change the disk: "file/" has to be refused while "file" still
    // exists, and only then is "file" itself removed.
    for (const Case& c : cases)
        EXPECT_EQ((files.*c.remove)(at(QString::fromUtf8(c.name))), c.removed) << c.name;
    // An empty name lists the root. Only "file", "empty" and the link "to-file" are gone; the
    // refused folders, the other links and their targets remain.
    EXPECT_EQ(entries(QString()),
              (QStringList{QStringLiteral("full"), QStringLiteral("outside"), QStringLiteral("to-empty"),
                           QStringLiteral("to-empty-target"), QStringLiteral("to-folder")}));
    EXPECT_EQ(entries(QStringLiteral("outside")), QStringList{QStringLiteral("keep.gif")});
    EXPECT_EQ(entries(QStringLiteral("full")), QStringList{QStringLiteral("mine.gif")});

    // The table above removed this link, so it is made again for the comparisons.
    link(at(QStringLiteral("outside/keep.gif")), QStringLiteral("to-file"));
    const QString keep = at(QStringLiteral("outside/keep.gif"));
    EXPECT_TRUE(files.sameFile(keep, at(QStringLiteral("to-file"))));
    // The link leads into outside, whose parent is the root, so the detour ends at the same
    // keep.gif under another spelling.
    EXPECT_TRUE(files.sameFile(keep, at(QStringLiteral("to-folder/../outside/./keep.gif"))));
    EXPECT_FALSE(files.sameFile(keep, at(QStringLiteral("full/mine.gif"))));
    // Equal paths are not enough: without an existing file there is nothing to be the same.
    EXPECT_FALSE(files.sameFile(at(QStringLiteral("missing")), at(QStringLiteral("missing"))));
}

TEST_F(FileAccess, FolderStateLooksAtThePathItself)
{
    folder(QStringLiteral("mine"));
    write(QStringLiteral("file"), QByteArray());
    link(at(QStringLiteral("mine")), QStringLiteral("to-mine"));
    link(at(QStringLiteral("nowhere")), QStringLiteral("dangling"));
    struct Case {
        const char* name;
        files::FolderState state;
    };
    // Missing is kept for a path where nothing stands. A dangling link occupies its name, and
    // "file/below" cannot be created because its parent is a file, so both are Foreign. The
    // trailing slash in "to-mine/" must not turn the link into the folder it leads to.
    const Case cases[] = {
        {"missing", files::FolderState::Missing},    {"mine", files::FolderState::Own},
        {"to-mine", files::FolderState::Foreign},    {"to-mine/", files::FolderState::Foreign},
        {"dangling", files::FolderState::Foreign},   {"file", files::FolderState::Foreign},
        {"file/below", files::FolderState::Foreign},
    };
    for (const Case& c : cases)
        EXPECT_EQ(files.folderState(at(QString::fromUtf8(c.name))), c.state) << c.name;

    // Another user's folder (only root can make one here).
    if (::geteuid() == 0) {
        folder(QStringLiteral("theirs"));
        // The new owner only has to differ from the effective user, which is 0 in this branch.
        ASSERT_EQ(::chown(QFile::encodeName(at(QStringLiteral("theirs"))).constData(), 65534, 65534), 0);
        EXPECT_EQ(files.folderState(at(QStringLiteral("theirs"))), files::FolderState::Foreign);
    }
}

TEST_F(FileAccess, PrivateFoldersAreNewAndOnlyForThisUser)
{
    // The same parent and prefix are used twice on purpose: each call must make a new folder and
    // not hand out the one already there.
    const QString first = files::makePrivateFolder(root.path(), QStringLiteral("tamrow-preview-"));
    const QString second = files::makePrivateFolder(root.path(), QStringLiteral("tamrow-preview-"));
    ASSERT_FALSE(first.isEmpty());
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.startsWith(at(QStringLiteral("tamrow-preview-"))));
    struct stat st;
    // lstat does not follow links, so a link to a folder would fail the directory check below.
    ASSERT_EQ(::lstat(QFile::encodeName(first).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The mask takes in the set-id and sticky bits besides the permissions, so the mode must be
    // exactly 0700.
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(st.st_uid, ::geteuid());
    // A missing parent is not created; the failure comes back as an empty path.
    EXPECT_TRUE(files::makePrivateFolder(at(QStringLiteral("missing")), QStringLiteral("x-")).isEmpty());
}

} // namespace

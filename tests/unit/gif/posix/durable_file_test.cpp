// DurableFile: the target holds all of the new bytes or its old bytes, and no
// temporary file stays behind, whatever fails.
#include "gif/durable_file.h"
#include "support/file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Exercises DurableFile and removeStaleTemporaries on real files. GoogleTest builds a new fixture
// for each test, so each one starts with its own empty temporary folder. A test puts the old state
// in place with writeOld, runs the open, write, commit sequence through save or by hand, then
// checks contents with readAll and the whole folder with entries. The last test plants leftovers
// itself and calls the cleanup directly.
class DurableFileTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }

    // The assertion returns from this helper alone; the calling test carries on after a failure
    // here.
    void writeOld(const QString& file, const QByteArray& bytes)
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }

    static QByteArray readAll(const QString& file)
    {
        QFile in(file);
        // The marker keeps an unreadable file distinct from an empty one.
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
    }

    // Every entry of the folder, hidden ones too.
    QStringList entries() const
    {
        // Hidden is needed to see dot-named temporaries, and System to see fifos.
        return QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

    static bool save(const QString& target, const QByteArray& bytes)
    {
        DurableFile file(target);
        // Stops at the first step that fails; the DurableFile is destroyed on return, so callers
        // check the folder after its cleanup.
        return file.open() && file.write(bytes.constData(), bytes.size()) && file.commit();
    }

    QTemporaryDir dir;
};

TEST_F(DurableFileTest, ReplacesTheFileKeepingItsModeAndLinks)
{
    const QString target = path(QStringLiteral("out.gif"));
    writeOld(target, "old");
    ::chmod(QFile::encodeName(target).constData(), 0640);
    ASSERT_TRUE(save(target, "new bytes"));
    EXPECT_EQ(readAll(target), "new bytes");
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    // The mask drops the file type bits. 0640 differs from the 0644 a new file gets under the
    // common 022 umask, so a match means the mode was carried over.
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // Through a link: the file it names is replaced, the link stays a link.
    const QString link = path(QStringLiteral("link.gif"));
    // The link text is relative, so it resolves against the link's own folder, not the working
    // directory.
    ASSERT_TRUE(QFile::link(QStringLiteral("out.gif"), link));
    ASSERT_TRUE(save(link, "through the link"));
    EXPECT_EQ(readAll(target), "through the link");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("link.gif"), QStringLiteral("out.gif")}));
}

TEST_F(DurableFileTest, AWriteCutShortByTheFileSizeLimitKeepsTheOldFile)
{
    const QString target = path(QStringLiteral("out.gif"));
    writeOld(target, "previous contents");
    const QByteArray big(64 * 1024, 'x');
    {
        // 64 KiB against a 16 KiB limit must fail partway. The limit is declared before the file,
        // so it outlives it and the file's cleanup runs under it too.
        testsupport::FileSizeLimit limit(16 * 1024);
        ASSERT_TRUE(limit.active());
        DurableFile file(target);
        ASSERT_TRUE(file.open());
        EXPECT_FALSE(file.write(big.constData(), big.size()));
        EXPECT_FALSE(file.write("more", 4)); // stays failed
        EXPECT_FALSE(file.commit());
    }
    EXPECT_EQ(readAll(target), "previous contents");
    EXPECT_EQ(entries(), QStringList{QStringLiteral("out.gif")});
    EXPECT_TRUE(save(target, big)); // nothing left broken
    EXPECT_EQ(readAll(target), big);
}

TEST_F(DurableFileTest, FailuresLeaveTheTargetAndNoTemporary)
{
    // A rename that fails: the target is a folder with something in it.
    const QString folder = path(QStringLiteral("folder.gif"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/inside")));
    EXPECT_FALSE(save(folder, "bytes"));
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/inside")).isDir());

    // Not a regular file: left as it is.
    const QString fifo = path(QStringLiteral("fifo.gif"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(save(fifo, "bytes"));
    // isFile is also false for a missing path, so the exists check is what shows the fifo
    // survived.
    EXPECT_FALSE(QFileInfo(fifo).isFile());
    EXPECT_TRUE(QFileInfo::exists(fifo));

    // No folder to create the temporary file in.
    EXPECT_FALSE(save(path(QStringLiteral("missing/out.gif")), "bytes"));

    // Destroyed before commit.
    const QString target = path(QStringLiteral("kept.gif"));
    writeOld(target, "kept");
    {
        DurableFile file(target);
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.write("abandoned", 9));
    }
    EXPECT_EQ(readAll(target), "kept");
    // One listing covers all the failures above; it also shows that the folder "missing" was not
    // created.
    EXPECT_EQ(entries(),
              (QStringList{QStringLiteral("fifo.gif"), QStringLiteral("folder.gif"), QStringLiteral("kept.gif")}));
}

TEST_F(DurableFileTest, RemovesOnlyLeftoverTemporaries)
{
    const QString outside = path(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(outside));
    writeOld(outside + QStringLiteral("/precious"), "precious");
    // The stale names share one shape: a dot, a file name, the marker, then six characters.
    const QString stale = QStringLiteral(".out.gif.tamrow-tmp-Ab12Cd");
    const QString staleLink = QStringLiteral(".x.tamrow-tmp-zzzzzz");
    const QString staleFolder = QStringLiteral(".y.tamrow-tmp-qqqqqq");
    const QString staleFifo = QStringLiteral(".z.tamrow-tmp-ffffff");
    writeOld(path(stale), "half");
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/precious"), path(staleLink)));
    ASSERT_TRUE(QDir().mkpath(path(staleFolder) + QStringLiteral("/inside")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(staleFifo)).constData(), 0600), 0);
    // Near misses that must survive: a five-character ending, a plain name, no leading dot, and no
    // file name before the marker.
    const QStringList others{QStringLiteral(".out.gif.tamrow-tmp-short"), QStringLiteral("out.gif"),
                             QStringLiteral("out.gif.tamrow-tmp-AAAAAA"), QStringLiteral(".tamrow-tmp-AAAAAA")};
    for (const QString& name : others)
        writeOld(path(name), "mine");

    removeStaleTemporaries(dir.path());

    // Nine entries were made and eight are expected; the missing one is the regular file in stale.
    QStringList expected = others;
    // Only regular files are what an interrupted write leaves; a link of that
    // name stays as it is.
    expected << QStringLiteral("outside") << staleLink << staleFolder << staleFifo;
    // QDir's name order need not match QStringList's, so both lists are sorted the same way.
    expected.sort();
    QStringList left = entries();
    left.sort();
    EXPECT_EQ(left, expected);
    EXPECT_EQ(readAll(outside + QStringLiteral("/precious")), "precious");
    EXPECT_TRUE(QFileInfo(path(staleFolder) + QStringLiteral("/inside")).isDir());
}

} // namespace

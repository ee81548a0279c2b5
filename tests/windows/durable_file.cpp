// DurableFile on Windows: native paths, a target that cannot be replaced,
// and leftover temporaries removed; every failure keeps the old bytes, says
// why, and leaves no temporary behind.
#include "gif/durable_file.h"
#include "gif/error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <windows.h>

namespace {

// Each test works in its own temporary directory, seeds it with known bytes, then drives
// DurableFile through open, write and commit, or calls removeStaleTemporaries. It finally compares
// the complete directory listing with the expected names, so a temporary left behind shows up as
// an extra entry.
class WindowsDurableFile : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }

    static void writeOld(const QString& file, const QByteArray& bytes)
    {
        QFile out(file);
        // A failed ASSERT_TRUE returns from this helper only; the calling test is marked failed
        // but runs on.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }

    static QByteArray readAll(const QString& file)
    {
        QFile in(file);
        // The marker keeps a file that cannot be opened distinct from one that is empty.
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
    }

    QStringList entries() const
    {
        // Hidden and system entries are listed too, or a concealed temporary would go unnoticed.
        return QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir dir;
};

TEST_F(WindowsDurableFile, ReplacesAFileNamedWithBackslashesAndChinese)
{
    const QString target = path(QStringLiteral("录像.gif"));
    writeOld(target, "old bytes");
    DurableFile file(QDir::toNativeSeparators(target));
    ASSERT_TRUE(file.open());
    // Ten bytes: 3 for "new", 2 for CR LF, 5 for "bytes". Text mode would expand the LF and store
    // 11.
    ASSERT_TRUE(file.write("new\r\nbytes", 10));
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(readAll(target), QByteArray("new\r\nbytes")) << "binary: no CR added";
    EXPECT_EQ(entries(), QStringList{QStringLiteral("录像.gif")});
    EXPECT_EQ(file.errorNumber(), 0);
}

TEST_F(WindowsDurableFile, FailuresKeepTheTargetSayWhyAndLeaveNoTemporary)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.gif")));
    DurableFile intoFolder(path(QStringLiteral("folder.gif")));
    EXPECT_FALSE(intoFolder.open());
    EXPECT_NE(intoFolder.errorNumber(), 0);

    // A target another program holds open without sharing its deletion
    // cannot be moved over: commit fails after all bytes were written.
    const QString held = path(QStringLiteral("held.gif"));
    writeOld(held, "old bytes");
    // Sharing reads but not deletion blocks the replacement while still letting others read the
    // file.
    const HANDLE handle = CreateFileW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(held).utf16()), GENERIC_READ,
                                      FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    DurableFile file(held);
    ASSERT_TRUE(file.open());
    ASSERT_TRUE(file.write("new bytes", 9));
    // An expectation, not an assertion, so that CloseHandle is reached even if commit succeeds.
    EXPECT_FALSE(file.commit());
    CloseHandle(handle);
    EXPECT_EQ(file.errorNumber(), EACCES);
    const gif::Error error = gif::Error::fromWrite(held, file.errorNumber());
    EXPECT_EQ(error.kind(), gif::Error::Kind::WriteFailed);
    EXPECT_EQ(readAll(held), QByteArray("old bytes"));
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("folder.gif"), QStringLiteral("held.gif")}));
}

TEST_F(WindowsDurableFile, RemovesOnlyLeftoverTemporaries)
{
    // Both names have a leading dot, the marker and six final characters. Each kept name breaks
    // the pattern: no marker, only five characters ("short"), or no leading dot.
    const QStringList stale{QStringLiteral(".a.gif.tamrow-tmp-Ab3xYz"), QStringLiteral(".录像.gif.tamrow-tmp-000000")};
    const QStringList kept{QStringLiteral("a.gif"), QStringLiteral(".a.gif.tamrow-tmp-short"),
                           QStringLiteral("a.gif.tamrow-tmp-Ab3xYz")};
    for (const QString& name : stale + kept)
        writeOld(path(name), "x");
    removeStaleTemporaries(QDir::toNativeSeparators(dir.path()));
    QStringList expected = kept;
    // entries() is sorted by name, so the expected list must be too.
    expected.sort();
    EXPECT_EQ(entries(), expected);
}

} // namespace

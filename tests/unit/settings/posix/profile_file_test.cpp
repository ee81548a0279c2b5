// The profile-file service on real files: the bytes it writes, how tolerant
// its reading is, and that a failed or hostile write never damages the file.
#include "file_helpers.h"
#include "platform/qt/profile_file.h"
#include "support/fault_env.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kSection = QStringLiteral("嵌入水印");
const QString kKey = QStringLiteral("编辑框_文字内容.内容");

// Each test gets its own empty temporary folder, so config.ini does not exist until the test or
// the service writes it.
class ProfileFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ProfileFile profile;
    QString path() const { return dir.path() + QStringLiteral("/config.ini"); }
    QString read(const QString& section, const QString& key, const QString& fallback = QStringLiteral("<none>"))
    {
        return profile.read(path(), section, key, fallback);
    }
};

// ---- writing -------------------------------------------------------------

struct WriteCase {
    const char* name;
    QStringList before; // lines of the file before; empty: no file
    QString section, key, value;
    QStringList after;
};

// Makes a failing case show its name instead of a dump of the struct's bytes.
void PrintTo(const WriteCase& c, std::ostream* out)
{
    *out << c.name;
}

class ProfileWrites : public ProfileFileTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(ProfileWrites, ChangeOnlyTheirLine)
{
    const WriteCase& c = GetParam();
    // With no lines before, the file is not created at all, so the NewFile case checks that write
    // makes it.
    if (!c.before.isEmpty())
        writeBytes(path(), gbkLines(c.before));
    ASSERT_TRUE(profile.write(path(), c.section, c.key, c.value));
    // Compared as bytes, so the GBK encoding, the CR LF line ends and every untouched line are
    // checked together.
    EXPECT_EQ(readBytes(path()), gbkLines(c.after));
    // Any other name in the folder would be a temporary file left behind by the write.
    EXPECT_EQ(folderEntries(dir.path()), QStringList{QStringLiteral("config.ini")});
}

// A changed line is rebuilt from the file's own spelling of the key: " Key = old " becomes
// "Key=new" although "KEY" was asked for. A value is cut at its first line break, so "[evil]"
// cannot become a section. Blanks at the start and quotes of the value's own get one more pair of
// quotes, which the reader takes off again. The names in the table become test names, so they must
// be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileWrites,
    ::testing::Values(
        WriteCase{"NewFile", {}, "甲", "键", "值", {"[甲]", "键=值"}},
        WriteCase{"NewSectionAtEnd", {"[甲]", "a=1"}, "乙", "b", "2", {"[甲]", "a=1", "[乙]", "b=2"}},
        WriteCase{"NewKeyAtEndOfItsSection",
                  {"[甲]", "a=1", "", "[乙]", "b=2"},
                  "甲",
                  "c",
                  "3",
                  {"[甲]", "a=1", "c=3", "", "[乙]", "b=2"}},
        WriteCase{
            "ExistingKeyKeepsItsPlace", {"[甲]", "a=1", "b=2", "c=3"}, "甲", "b", "新", {"[甲]", "a=1", "b=新", "c=3"}},
        WriteCase{"KeyMatchedWithoutCaseKeepsTheFileSpelling",
                  {"[Sec]", " Key = old "},
                  "sec",
                  "KEY",
                  "new",
                  {"[Sec]", "Key=new"}},
        WriteCase{"FirstOfDuplicateKeysIsChanged", {"[s]", "k=1", "k=2"}, "s", "k", "9", {"[s]", "k=9", "k=2"}},
        WriteCase{"NewKeyGoesToTheFirstOfDuplicateSections",
                  {"[s]", "a=1", "[s]", "b=2"},
                  "s",
                  "c",
                  "3",
                  {"[s]", "a=1", "c=3", "[s]", "b=2"}},
        WriteCase{"CommentsAndJunkLinesStay",
                  {"; comment", "[s]", "no equals sign", "k=1"},
                  "s",
                  "k",
                  "2",
                  {"; comment", "[s]", "no equals sign", "k=2"}},
        WriteCase{"ValueWithALineBreakKeepsItsFirstLineOnly",
                  {"[s]", "k=1", "z=0"},
                  "s",
                  "k",
                  "first\r\nsecond=2\n[evil]\nx=1",
                  {"[s]", "k=first", "z=0"}},
        WriteCase{"LeadingBlanksAreQuoted", {}, "s", "k", "  two spaces", {"[s]", "k=\"  two spaces\""}},
        WriteCase{"OwnQuotesAreQuoted", {}, "s", "k", "\"q\"", {"[s]", "k=\"\"q\"\""}},
        WriteCase{"EmptyValue", {}, "s", "k", "", {"[s]", "k="}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ProfileFileTest, LineEndsBecomeCrLfAndOtherLinesKeepTheirBytes)
{
    // LF and lone CR ends, and a line of bytes that are no GBK text.
    const QByteArray junk("\x81\x30\xff\xfe\x80 junk", 10);
    // The junk is joined on as raw bytes, not passed through gbk(). Decoding and encoding the
    // whole file again would change it, so write has to copy the lines it does not touch byte for
    // byte.
    writeBytes(path(), gbk(QStringLiteral("[s]\nk=1\r")) + junk + "\n");
    ASSERT_TRUE(profile.write(path(), QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("2")));
    EXPECT_EQ(readBytes(path()), gbk(QStringLiteral("[s]\r\nk=2\r\n")) + junk + "\r\n");
}

TEST_F(ProfileFileTest, ValuesReadBackAsWritten)
{
    // Values that a plain "key=value" line could lose or misread: blanks at either end, quotes,
    // even a single one, and the layout's own characters. The last is empty and must come back as
    // empty, not as the fallback.
    const QString values[] = {
        QStringLiteral("  lead"),
        QStringLiteral("trail\t"),
        QStringLiteral("\"dq\""),
        QStringLiteral("'sq'"),
        QStringLiteral("\""),
        QStringLiteral("a=b;c[d]"),
        QStringLiteral("C:\\图片\\new.jpg"),
        QStringLiteral("全角　空格　"),
        QStringLiteral("€"),
        QString(),
    };
    for (const QString& value : values) {
        ASSERT_TRUE(profile.write(path(), kSection, kKey, value)) << value.toStdString();
        EXPECT_EQ(read(kSection, kKey), value) << value.toStdString();
    }
}

// ---- reading ----------------------------------------------------------

struct ReadCase {
    const char* name;
    // Raw bytes rather than lines, since some cases hold invalid GBK, NUL bytes or mixed line
    // ends.
    QByteArray file;
    QString section, key;
    QString expected; // "<none>" when the fallback is given
};

void PrintTo(const ReadCase& c, std::ostream* out)
{
    *out << c.name;
}

class ProfileReads : public ProfileFileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ProfileReads, AreTolerant)
{
    const ReadCase& c = GetParam();
    writeBytes(path(), c.file);
    EXPECT_EQ(read(c.section, c.key), c.expected);
    EXPECT_EQ(readBytes(path()), c.file); // reading never changes the file
}

// Takes a C string, which ends at the first NUL. Cases with NUL or invalid bytes therefore build a
// QByteArray with an explicit length, which must be updated together with the literal.
QByteArray g(const char* utf8)
{
    return gbk(QString::fromUtf8(utf8));
}

// Only the first of two equal sections is searched: with k in the second [s] the fallback comes
// back, which matches write adding new keys to the first. In NulBytes the first line's key is two
// NULs and a k, not k, so the answer is 2. In InvalidGbkInTheValue the bad byte alone becomes
// U+FFFD and the "0" after it survives; the literal is split there because "\x81" would otherwise
// take "0b" as more hex digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileReads,
    ::testing::Values(ReadCase{"Plain", g("[甲]\r\n键=值\r\n"), "甲", "键", "值"},
                      ReadCase{"Trimmed", g("  [ 甲 ]  \r\n\t键 =  值 \t\r\n"), "甲", "键", "值"},
                      ReadCase{"LettersInAnyCase", g("[Section]\r\nKey=v\r\n"), "SECTION", "key", "v"},
                      ReadCase{"FirstDuplicateKeyWins", g("[s]\r\nk=1\r\nk=2\r\n"), "s", "k", "1"},
                      ReadCase{"FirstDuplicateSectionWins", g("[s]\r\na=1\r\n[s]\r\nk=2\r\n"), "s", "k", "<none>"},
                      ReadCase{"CommentIsNoKey", g("[s]\r\n;k=1\r\nk=2\r\n"), "s", "k", "2"},
                      ReadCase{"LineWithoutEqualsIsSkipped", g("[s]\r\nk\r\nk=2\r\n"), "s", "k", "2"},
                      ReadCase{"KeyBeforeAnySectionBelongsToNone", g("k=0\r\n[s]\r\n"), "s", "k", "<none>"},
                      ReadCase{"KeyOfAnotherSection", g("[a]\r\nk=1\r\n[s]\r\n"), "s", "k", "<none>"},
                      ReadCase{"EmptyValueIsNotMissing", g("[s]\r\nk=\r\n"), "s", "k", ""},
                      ReadCase{"QuotesRemoved", g("[s]\r\nk=\" v \"\r\n"), "s", "k", " v "},
                      ReadCase{"LfAndLoneCr", g("[s]\rk=1\nj=2"), "s", "j", "2"},
                      ReadCase{"UnclosedSectionIsNoSection", g("[s\r\nk=1\r\n"), "s", "k", "<none>"},
                      ReadCase{"InvalidGbkElsewhere", QByteArray("[s]\r\n\xff\xfe=\x81\r\nk=1\r\n", 16), "s", "k", "1"},
                      ReadCase{"InvalidGbkInTheValue",
                               QByteArray("[s]\r\nk=a\x81"
                                          "0b\r\n",
                                          13),
                               "s", "k", QStringLiteral("a\uFFFD0b")},
                      ReadCase{"NulBytes", QByteArray("[s]\r\n\0\0k=1\r\nk=2\r\n", 17), "s", "k", "2"},
                      ReadCase{"Empty", QByteArray(), "s", "k", "<none>"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ProfileFileTest, MissingFileGivesTheFallback)
{
    EXPECT_EQ(read(kSection, kKey, QStringLiteral("500")), QStringLiteral("500"));
    // Reading must not create the file as a side effect.
    EXPECT_FALSE(QFile::exists(path()));
}

// Each file is read, then given one new key. The reading may find anything or nothing, but must
// return and leave the bytes alone; the write must succeed and its key must be found again.
TEST_F(ProfileFileTest, HostileFilesNeverCrashAndAWriteAddsOnlyItsKey)
{
    QByteArray random(64 * 1024, '\0');
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    QRandomGenerator generator(8);
    for (char& byte : random)
        byte = char(generator.bounded(256));
    const QByteArray longLine = "[s]\r\nk=" + QByteArray(2 * 1024 * 1024, 'x') + "\r\n";
    const QByteArray files[] = {random,
                                longLine,
                                QByteArray(1024, '['),
                                QByteArray(1024, '='),
                                QByteArray(1024, '\r'),
                                QByteArray(1024, '\xff')};
    for (const QByteArray& file : files) {
        writeBytes(path(), file);
        // The result is ignored on purpose, as random bytes have no expected value; what counts is
        // that the call returns.
        profile.read(path(), QStringLiteral("s"), QStringLiteral("k"));
        EXPECT_EQ(readBytes(path()), file);
        ASSERT_TRUE(profile.write(path(), QStringLiteral("新节"), QStringLiteral("新键"), QStringLiteral("v")));
        EXPECT_EQ(read(QStringLiteral("新节"), QStringLiteral("新键")), QStringLiteral("v"));
        const QByteArray after = readBytes(path());
        EXPECT_EQ(after.count(gbk(QStringLiteral("新键="))), 1);
        // Files such as the 1024 "[" bytes have no line end. The new header is found again only if
        // it starts a line of its own, so write has to end the last line first.
        EXPECT_TRUE(after.endsWith(gbk(QStringLiteral("[新节]\r\n新键=v\r\n"))));
    }
}

TEST_F(ProfileFileTest, OversizedFileIsNeitherReadNorRewritten)
{
    // The text in front is 10 bytes, so the file is 10 bytes over the limit. k=1 stands at its
    // very start and is still not found: a file too large is refused whole, not read in part.
    const QByteArray big = "[s]\r\nk=1\r\n" + QByteArray(kMaxProfileFileBytes, ';');
    writeBytes(path(), big);
    EXPECT_EQ(read(QStringLiteral("s"), QStringLiteral("k")), QStringLiteral("<none>"));
    EXPECT_FALSE(profile.write(path(), QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("2")));
    EXPECT_EQ(readBytes(path()), big);
}

// The size limit applies to the result of a write as well as to its input. Otherwise a write could
// succeed and leave a file that no later read or write accepts.
TEST_F(ProfileFileTest, AWriteNeverMakesAFileTheReaderRefuses)
{
    // A file 10 bytes short of the limit; the value "1" grows by its length - 1.
    QByteArray before = "[s]\r\nk=1\r\n;";
    // The first part is 11 bytes and the closing CR LF 2, so the padding of limit - 23 gives limit
    // - 10 in all. The ";" before it makes the long line a comment.
    before += QByteArray(kMaxProfileFileBytes - 10 - before.size() - 2, 'x') + "\r\n";
    struct Case {
        const char* name;
        int valueLength;
        bool written;
    };
    // Replacing "1" with 11 characters adds 10 bytes and lands exactly on the limit, which is
    // allowed; 12 characters add 11 and must be refused.
    for (const Case c : {Case{"ReachesTheLimit", 11, true}, Case{"OneByteBeyond", 12, false}}) {
        writeBytes(path(), before);
        const QString value(c.valueLength, QLatin1Char('v'));
        EXPECT_EQ(profile.write(path(), QStringLiteral("s"), QStringLiteral("k"), value), c.written) << c.name;
        if (c.written) {
            EXPECT_EQ(QFileInfo(path()).size(), kMaxProfileFileBytes) << c.name;
            EXPECT_EQ(read(QStringLiteral("s"), QStringLiteral("k")), value) << c.name;
        } else {
            // A plain comparison, so a failure does not print two files of nearly the limit's
            // size.
            EXPECT_TRUE(readBytes(path()) == before) << c.name;
            EXPECT_EQ(read(QStringLiteral("s"), QStringLiteral("k")), QStringLiteral("1")) << c.name;
        }
        EXPECT_EQ(folderEntries(dir.path()), QStringList{QStringLiteral("config.ini")}) << c.name;
    }
}

// writeKeys is all or nothing, both when a value cannot be encoded and when the disk fails
// halfway. In each failing call the first key could be stored by itself, so an "a=new" in the file
// would show a partial write.
TEST_F(ProfileFileTest, SeveralKeysLandTogetherOrNotAtAll)
{
    const QByteArray before = gbkLines({QStringLiteral("[s]"), QStringLiteral("a=old")});
    writeBytes(path(), before);
    // The second key cannot be stored: the first is not written either.
    EXPECT_FALSE(profile.writeKeys(path(), {{"s", "a", "new"}, {"s", "b", QStringLiteral("😀")}, {"t", "c", "3"}}));
    EXPECT_TRUE(readBytes(path()) == before);
    {
        // The file is cut short by a file-size limit after the first key.
        FullDisk full(rlim_t(before.size() + 4));
        // The old file is 12 bytes, so the limit is 16. The new one needs 27: "[s]" and "a=new"
        // take the first 12, and the limit falls inside the "b=2" line.
        ASSERT_TRUE(full.active());
        EXPECT_FALSE(profile.writeKeys(path(), {{"s", "a", "new"}, {"s", "b", "2"}, {"t", "c", "3"}}));
    }
    EXPECT_TRUE(readBytes(path()) == before);
    EXPECT_EQ(folderEntries(dir.path()), QStringList{QStringLiteral("config.ini")});
    // The same call as before, now that the block's end has lifted the limit. It changes a in
    // place, adds b at the end of [s] and puts the new section [t] last.
    ASSERT_TRUE(profile.writeKeys(path(), {{"s", "a", "new"}, {"s", "b", "2"}, {"t", "c", "3"}}));
    EXPECT_EQ(readBytes(path()), gbkLines({"[s]", "a=new", "b=2", "[t]", "c=3"}));
}

TEST_F(ProfileFileTest, FileAtTheLimitIsReadToItsLastLine)
{
    // The last key sits in the file's final bytes, past any read buffer.
    const QByteArray head = "[s]\r\nk=1\r\n";
    const QByteArray tail = "\r\nlast=end";
    // Head and tail are 10 bytes each, so the padding is limit - 20. The ";" bytes form one
    // comment line, and the last key has no line end after it.
    const QByteArray file = head + QByteArray(kMaxProfileFileBytes - head.size() - tail.size(), ';') + tail;
    ASSERT_EQ(file.size(), kMaxProfileFileBytes);
    writeBytes(path(), file);
    EXPECT_EQ(read(QStringLiteral("s"), QStringLiteral("k")), QStringLiteral("1"));
    EXPECT_EQ(read(QStringLiteral("s"), QStringLiteral("last")), QStringLiteral("end"));
}

// ---- failures -----------------------------------------------------------

TEST_F(ProfileFileTest, TextGbkCannotHoldIsRefusedAndTheFileKept)
{
    const QByteArray before = gbkLines({QStringLiteral("[嵌入水印]"), QStringLiteral("编辑框_文字内容.内容=旧")});
    writeBytes(path(), before);
    // An emoji, half of a surrogate pair and a Thai letter. The first value begins with a
    // character GBK does have, so one bad character is enough to refuse the whole value.
    const QString unencodable[] = {QStringLiteral("笑😀"), QString(QChar(0xD800)), QStringLiteral("\u0E01")};
    for (const QString& value : unencodable) {
        // profileCanStore and write must agree, so that a caller can ask before it writes.
        EXPECT_FALSE(profileCanStore(value));
        EXPECT_FALSE(profile.write(path(), kSection, kKey, value));
        EXPECT_EQ(readBytes(path()), before);
    }
    // Section and key names go into the file too, so they have to be encodable just like the
    // value.
    EXPECT_FALSE(profile.write(path(), QStringLiteral("😀"), kKey, QStringLiteral("v")));
    EXPECT_FALSE(profile.write(path(), kSection, QStringLiteral("😀"), QStringLiteral("v")));
    EXPECT_EQ(readBytes(path()), before);
    // Only the stored first line counts.
    EXPECT_TRUE(profileCanStore(QStringLiteral("能存\n😀")));
}

TEST_F(ProfileFileTest, NamesThatWouldBreakTheLayoutAreRefused)
{
    // Written as they are, these names would read back as something else: "a]b" closes its header
    // early, "a=b" becomes the key "a", "[k" looks like a header, ";k" is a comment, and a line
    // break splits the line. Write refuses them instead of altering them, and empty names as well.
    const std::pair<QString, QString> names[] = {
        {QStringLiteral("a]b"), QStringLiteral("k")},
        {QStringLiteral("a\nb"), QStringLiteral("k")},
        {QString(), QStringLiteral("k")},
        {QStringLiteral("s"), QStringLiteral("a=b")},
        {QStringLiteral("s"), QStringLiteral("[k")},
        {QStringLiteral("s"), QStringLiteral(";k")},
        {QStringLiteral("s"), QStringLiteral("k\r")},
        {QStringLiteral("s"), QString()},
    };
    for (const auto& [section, key] : names)
        EXPECT_FALSE(profile.write(path(), section, key, QStringLiteral("v")));
    // No file existed before, so a refused name must not leave even an empty one.
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(ProfileFileTest, ReadOnlyFolderFailsAndKeepsTheFile)
{
    const QByteArray before = gbkLines({QStringLiteral("[s]"), QStringLiteral("k=old")});
    writeBytes(path(), before);
    {
        faultenv::ReadOnlyFolder readOnly(dir.path());
        // Without this check the test could not tell that the folder is what makes the write fail.
        ASSERT_TRUE(readOnly.active());
        EXPECT_FALSE(profile.write(path(), QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("new")));
    }
    EXPECT_EQ(readBytes(path()), before);
    EXPECT_EQ(folderEntries(dir.path()), QStringList{QStringLiteral("config.ini")});
}

TEST_F(ProfileFileTest, FullDiskFailsAndKeepsTheFile)
{
    const QByteArray before = gbkLines({QStringLiteral("[s]"), QStringLiteral("k=old")});
    writeBytes(path(), before);
    {
        // The new content, "[s]" and "k=new" with their line ends, is 12 bytes, so a limit of 8
        // stops the write in the middle of the second line. Written straight into config.ini, that
        // would have destroyed the old value.
        FullDisk full(8);
        ASSERT_TRUE(full.active());
        EXPECT_FALSE(profile.write(path(), QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("new")));
    }
    EXPECT_EQ(readBytes(path()), before);
    // The half-written file must be removed as well, not only kept from replacing the old one.
    EXPECT_EQ(folderEntries(dir.path()), QStringList{QStringLiteral("config.ini")});
}

TEST_F(ProfileFileTest, UnreadableFileIsNotReplaced)
{
    // A folder where the file should be: nothing to read, nothing replaced.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("config.ini")));
    EXPECT_EQ(read(QStringLiteral("s"), QStringLiteral("k")), QStringLiteral("<none>"));
    // A path that exists but cannot be read must not be treated like a missing file, for which
    // write creates a new one.
    EXPECT_FALSE(profile.write(path(), QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_TRUE(QFileInfo(path()).isDir());
}

} // namespace

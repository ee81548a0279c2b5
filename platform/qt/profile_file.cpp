#include "platform/qt/profile_file.h"

#include "gif/durable_file.h"
#include "platform/gbk_text.h"
#include "platform/qt/gif_failure.h"

#include <QByteArrayList>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <optional>

namespace {

// The blanks a profile line is trimmed of: those of the C locale, as the
// Windows reader trims (not Unicode's wider set, which would eat ideographic
// spaces that GBK files may hold on purpose).
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\v') || c == QLatin1Char('\f');
}

QString trimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin).toString();
}

bool isQuote(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

bool isWrappedInQuotes(const QString& text)
{
    return text.size() >= 2 && isQuote(text.front()) && text.back() == text.front();
}

bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0) || c == QChar(0x85)
           || c == QChar(QChar::LineSeparator) || c == QChar(QChar::ParagraphSeparator);
}

// Decodes one line at a time; a sequence cut short at a line's end does not
// run into the next line.
class LineDecoder {
public:
    QString decode(const QByteArray& line) { return gbk::decode(line); }
};

// The GBK bytes of `text`, or nullopt when GBK cannot hold it exactly.
std::optional<QByteArray> encodeGbk(const QString& text)
{
    if (!QStringView(text).isValidUtf16())
        return std::nullopt;
    std::optional<QByteArray> bytes = gbk::encode(text);
    if (!bytes || gbk::decode(*bytes) != text)
        return std::nullopt;
    return bytes;
}

// Splits at CR LF, LF or a lone CR; the line ends are not kept, and nothing
// follows a final line end.
QByteArrayList splitLines(const QByteArray& bytes)
{
    QByteArrayList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n')
            continue;
        lines.append(bytes.sliced(start, i - start));
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        lines.append(bytes.sliced(start));
    return lines;
}

struct ParsedLine {
    enum class Kind { Other, Blank, Section, Key };
    Kind kind = Kind::Other;
    QString name;  // the section's or the key's name
    QString value; // a key's value as read back
};

ParsedLine parseLine(LineDecoder& decoder, const QByteArray& raw)
{
    ParsedLine line;
    const QString text = trimBlanks(decoder.decode(raw));
    if (text.isEmpty()) {
        line.kind = ParsedLine::Kind::Blank;
        return line;
    }
    if (text.front() == QLatin1Char(';'))
        return line;
    if (text.front() == QLatin1Char('[')) {
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        if (close > 0) {
            line.kind = ParsedLine::Kind::Section;
            line.name = trimBlanks(QStringView(text).sliced(1, close - 1));
        }
        return line;
    }
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    if (equals <= 0)
        return line;
    line.name = trimBlanks(QStringView(text).first(equals));
    if (line.name.isEmpty())
        return line;
    line.kind = ParsedLine::Kind::Key;
    line.value = trimBlanks(QStringView(text).sliced(equals + 1));
    if (isWrappedInQuotes(line.value))
        line.value = line.value.sliced(1, line.value.size() - 2);
    return line;
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Where a key is, or where it would go, in the lines of a file.
struct KeyPlace {
    qsizetype sectionLine = -1;     // the first section of that name
    qsizetype keyLine = -1;         // the first key of that name inside it
    qsizetype lastContentLine = -1; // the section's last line that is not blank
    QString keyName;                // the name as the file spells it
    QString value;
};

KeyPlace findKey(const QByteArrayList& lines, const QString& section, const QString& key)
{
    KeyPlace place;
    LineDecoder decoder;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const ParsedLine line = parseLine(decoder, lines[i]);
        if (line.kind == ParsedLine::Kind::Section) {
            if (place.sectionLine >= 0)
                break; // the end of the first section of that name
            if (sameName(line.name, section)) {
                place.sectionLine = i;
                place.lastContentLine = i;
            }
            continue;
        }
        if (place.sectionLine < 0 || line.kind == ParsedLine::Kind::Blank)
            continue;
        place.lastContentLine = i;
        if (line.kind == ParsedLine::Kind::Key && place.keyLine < 0 && sameName(line.name, key)) {
            place.keyLine = i;
            place.keyName = line.name;
            place.value = line.value;
        }
    }
    return place;
}

enum class Contents { Missing, Read, Unreadable };

// The file's bytes; an oversized file counts as unreadable.
Contents readContents(const QString& path, QByteArray& bytes)
{
    const QFileInfo info(path);
    if (!info.exists())
        return Contents::Missing;
    if (!info.isFile() || info.size() > kMaxProfileFileBytes)
        return Contents::Unreadable;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Contents::Unreadable;
    // Only what the file holds: reading into a buffer of the limit would
    // allocate 4 MiB at every read. A file that grows while it is read is
    // still cut at the limit.
    bytes.clear();
    bytes.reserve(qsizetype(info.size()));
    char chunk[16 * 1024];
    for (;;) {
        const qint64 want = std::min<qint64>(sizeof chunk, kMaxProfileFileBytes + 1 - bytes.size());
        const qint64 got = file.read(chunk, want);
        if (got < 0)
            return Contents::Unreadable;
        if (got == 0)
            break;
        bytes.append(chunk, qsizetype(got));
        if (bytes.size() > kMaxProfileFileBytes)
            return Contents::Unreadable;
    }
    return Contents::Read;
}

bool hasLineBreak(const QString& text)
{
    return std::any_of(text.begin(), text.end(), isLineBreak);
}

bool isValidSection(const QString& section)
{
    return !section.isEmpty() && section == trimBlanks(section) && !section.contains(QLatin1Char(']'))
           && !hasLineBreak(section);
}

bool isValidKey(const QString& key)
{
    return !key.isEmpty() && key == trimBlanks(key) && !key.contains(QLatin1Char('='))
           && key.front() != QLatin1Char('[') && key.front() != QLatin1Char(';') && !hasLineBreak(key);
}

// The value as written after '=': in quotes when reading would otherwise
// trim it or strip its own quotes.
QString quotedForFile(const QString& stored)
{
    const bool needsQuotes =
        !stored.isEmpty() && (isBlank(stored.front()) || isBlank(stored.back()) || isWrappedInQuotes(stored));
    return needsQuotes ? QLatin1Char('"') + stored + QLatin1Char('"') : stored;
}

// Nothing once the file holds all of the new bytes, durably; else why not,
// with the old file as it was.
std::optional<Failure> replaceFile(const QString& path, const QByteArray& bytes)
{
    DurableFile file(path);
    if (file.open() && file.write(bytes.constData(), bytes.size()) && file.commit())
        return std::nullopt;
    return failureOf(gif::Error::fromWrite(path, file.errorNumber()));
}

// Sets one key in the lines of a file; false when the section, the key or
// the value cannot be stored as given.
bool setKey(QByteArrayList& lines, const ProfileWrite& write)
{
    if (!isValidSection(write.section) || !isValidKey(write.key))
        return false;
    const auto sectionBytes = encodeGbk(write.section);
    const auto valueBytes = encodeGbk(quotedForFile(profileStoredValue(write.value)));
    if (!sectionBytes || !valueBytes || !encodeGbk(write.key))
        return false;
    const KeyPlace place = findKey(lines, write.section, write.key);

    // An existing key keeps the file's spelling of its name.
    const auto keyBytes = encodeGbk(place.keyLine >= 0 ? place.keyName : write.key);
    if (!keyBytes)
        return false;
    const QByteArray keyLine = *keyBytes + '=' + *valueBytes;
    if (place.keyLine >= 0) {
        lines[place.keyLine] = keyLine;
    } else if (place.sectionLine >= 0) {
        lines.insert(place.lastContentLine + 1, keyLine);
    } else {
        lines.append('[' + *sectionBytes + ']');
        lines.append(keyLine);
    }
    return true;
}

} // namespace

QString profileStoredValue(const QString& value)
{
    const auto lineEnd = std::find_if(value.begin(), value.end(), isLineBreak);
    return value.first(lineEnd - value.begin());
}

bool profileCanStore(const QString& value)
{
    return encodeGbk(quotedForFile(profileStoredValue(value))).has_value();
}

QString ProfileFile::read(const QString& path, const QString& section, const QString& key, const QString& fallback)
{
    QByteArray bytes;
    if (readContents(path, bytes) != Contents::Read)
        return fallback;
    const KeyPlace place = findKey(splitLines(bytes), section, key);
    return place.keyLine >= 0 ? place.value : fallback;
}

bool ProfileFile::write(const QString& path, const QString& section, const QString& key, const QString& value)
{
    return writeKeys(path, {ProfileWrite{section, key, value}});
}

bool ProfileFile::writeKeys(const QString& path, const std::vector<ProfileWrite>& writes)
{
    writeFailure_ = keysWritten(path, writes);
    return !writeFailure_;
}

std::optional<Failure> ProfileFile::keysWritten(const QString& path, const std::vector<ProfileWrite>& writes)
{
    QByteArray old;
    const Contents contents = readContents(path, old);
    // Rewriting it would lose what it holds.
    if (contents == Contents::Unreadable)
        return Failure{Failure::Cause::Unreadable, path, -1, {}};
    QByteArrayList lines = splitLines(old);
    for (const ProfileWrite& write : writes) {
        if (!setKey(lines, write))
            return Failure{Failure::Cause::TextNotStorable, path, -1, write.section + QLatin1Char('/') + write.key};
    }
    const QByteArray bytes = lines.join("\r\n") + "\r\n";
    // A file the reader refuses would read as missing from then on.
    if (bytes.size() > kMaxProfileFileBytes)
        return Failure{Failure::Cause::FileTooLarge, path, -1, {}};
    return replaceFile(path, bytes);
}

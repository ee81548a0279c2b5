// The private-profile (INI) file service on real files, in the layout that
// Windows programs read and write: GBK text, CRLF line ends, "[section]"
// lines, "key=value" lines.
//
// Reading is tolerant: section and key names are compared without regard to
// letter case, the first of duplicate sections or keys wins, values are
// trimmed of spaces and tabs and lose one pair of surrounding quotes, lines
// starting with ';' and lines without '=' are skipped, bytes that are not GBK
// read as U+FFFD. A missing, unreadable or oversized file reads as empty.
//
// Writing re-reads the file, changes the lines of the keys it sets and
// replaces the whole file at once through a temporary file in the same
// folder, so a failed write (read-only folder, full disk) leaves the previous
// file as it was, and several keys set together land all or none. An existing
// key keeps its place, a new key goes after the last line of its section, a
// new section at the end of the file. Lines the service does not touch keep
// their bytes. A file that would grow beyond what reading accepts is not
// written.
//
// A value holding a line break is stored as its first line only: the file
// never gains lines or keys from a value. A value with leading or trailing
// blanks, or one wrapped in quotes, is written inside double quotes so that it
// reads back unchanged. A value, section or key that GBK cannot hold exactly
// is refused (write returns false) rather than stored altered.
#pragma once

#include "platform/files.h"

class ProfileFile : public ProfileService {
public:
    QString read(const QString& path, const QString& section, const QString& key,
                 const QString& fallback = QString()) override;
    bool write(const QString& path, const QString& section, const QString& key, const QString& value) override;
    bool writeKeys(const QString& path, const std::vector<ProfileWrite>& writes) override;
    std::optional<Failure> writeFailure() const override { return writeFailure_; }

private:
    std::optional<Failure> keysWritten(const QString& path, const std::vector<ProfileWrite>& writes);

    std::optional<Failure> writeFailure_;
};

// Files larger than this are not read (they read as missing) and not rewritten.
inline constexpr qint64 kMaxProfileFileBytes = 4 * 1024 * 1024;

// The text a write stores for `value`: its first line.
QString profileStoredValue(const QString& value);
// Whether a write of `value` can succeed as far as the text goes: GBK holds
// the stored text exactly.
bool profileCanStore(const QString& value);

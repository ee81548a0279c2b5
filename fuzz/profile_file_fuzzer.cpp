// The profile-file service on an arbitrary file: reading never fails, and a
// write that reports success reads back as the text it stores.
//
// Input: section, key and value (UTF-8), each ended by a NUL byte, then the
// file's bytes. Missing parts are empty.
#include "fuzz_support.h"
#include "platform/qt/profile_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The bytes up to the next NUL (all that is left when there is none).
QString takeField(const char*& data, size_t& size)
{
    const void* end = std::memchr(data, 0, size);
    const size_t length = end ? size_t(static_cast<const char*>(end) - data) : size;
    const QString field = QString::fromUtf8(data, qsizetype(length));
    const size_t taken = end ? length + 1 : length;
    data += taken;
    size -= taken;
    return field;
}

void fail(const char* what, const QString& expected, const QString& got)
{
    std::fprintf(stderr, "%s\n  expected: %s\n  got:      %s\n", what, qUtf8Printable(expected), qUtf8Printable(got));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const char* data = reinterpret_cast<const char*>(bytes);
    const QString section = takeField(data, size);
    const QString key = takeField(data, size);
    const QString value = takeField(data, size);

    const QString path = fuzzsupport::scratchFolder() + QStringLiteral("/config.ini");
    fuzzsupport::writeWhole(path, data, size);

    ProfileFile profile;
    const QString fallback = QStringLiteral("\u0001fallback");
    const QString before = profile.read(path, section, key, fallback);
    // An empty value and a missing key differ only by the fallback.
    if (before != fallback && profile.read(path, section, key, QString()) != before)
        fail("a value found depends on the fallback", before, profile.read(path, section, key, QString()));

    // Another key of the same section and one of another section: a write
    // leaves them as they were.
    const QString otherKey =
        key.compare(QStringLiteral("k"), Qt::CaseInsensitive) == 0 ? QStringLiteral("j") : QStringLiteral("k");
    const QString otherSection =
        section.compare(QStringLiteral("s"), Qt::CaseInsensitive) == 0 ? QStringLiteral("t") : QStringLiteral("s");
    const QString neighbour = profile.read(path, section, otherKey, fallback);
    const QString elsewhere = profile.read(path, otherSection, key, fallback);

    if (profile.write(path, section, key, value)) {
        const QString stored = profileStoredValue(value);
        const QString after = profile.read(path, section, key, fallback);
        if (after != stored)
            fail("a written value reads back altered", stored, after);
        if (profile.read(path, section, otherKey, fallback) != neighbour)
            fail("a write changed another key of its section", neighbour,
                 profile.read(path, section, otherKey, fallback));
        if (profile.read(path, otherSection, key, fallback) != elsewhere)
            fail("a write changed a key of another section", elsewhere,
                 profile.read(path, otherSection, key, fallback));
    }
    return 0;
}

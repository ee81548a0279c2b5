// config.ini as the Windows profile API sees it: what ProfileFile writes,
// GetPrivateProfileStringA reads back byte for byte, and what
// WritePrivateProfileStringA writes, ProfileFile reads. Runs with the GBK
// code page (936) as the process's ANSI code page.
#include "platform/gbk_text.h"
#include "platform/qt/profile_file.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <windows.h>

namespace {

struct Entry {
    const char* section;
    const char* key;
    const char* value; // UTF-8
};

// Chinese names and values as the settings window stores them, plus the
// shapes the readers must agree on: empty, blanks kept by quoting, '='.
const Entry kEntries[] = {
    {"录制", "帧率", "10"},  {"录制", "保存目录", "D:\\录像\\动画"},
    {"录制", "空值", ""},    {"显示", "水印", "  两边有空格  "},
    {"显示", "公式", "a=b"}, {"Misc", "Path", "C:\\Program Files\\Tamrow"},
};

QByteArray gbkOf(const char* utf8)
{
    const std::optional<QByteArray> bytes = gbk::encode(QString::fromUtf8(utf8));
    EXPECT_TRUE(bytes.has_value()) << utf8;
    return bytes.value_or(QByteArray());
}

QByteArray windowsRead(const QString& file, const Entry& entry)
{
    char buffer[1024] = {};
    const QByteArray path = QDir::toNativeSeparators(file).toLocal8Bit();
    GetPrivateProfileStringA(gbkOf(entry.section).constData(), gbkOf(entry.key).constData(), "<missing>", buffer,
                             sizeof buffer, path.constData());
    return QByteArray(buffer);
}

class ProfileOracle : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(GetACP(), 936u) << "run with TAMROW_WINE_LOCALE=zh_CN.UTF-8 so that the ANSI code page is GBK";
    }

    QTemporaryDir dir_;
    QString file_ = dir_.filePath(QStringLiteral("config.ini"));
    ProfileFile profile_;
};

TEST_F(ProfileOracle, WhatProfileFileWritesTheWindowsApiReads)
{
    for (const Entry& e : kEntries)
        ASSERT_TRUE(
            profile_.write(file_, QString::fromUtf8(e.section), QString::fromUtf8(e.key), QString::fromUtf8(e.value)));
    for (const Entry& e : kEntries)
        EXPECT_EQ(windowsRead(file_, e), gbkOf(e.value)) << e.section << "/" << e.key;
}

TEST_F(ProfileOracle, WhatTheWindowsApiWritesProfileFileReads)
{
    const QByteArray path = QDir::toNativeSeparators(file_).toLocal8Bit();
    for (const Entry& e : kEntries) {
        QByteArray value = gbkOf(e.value);
        // The Windows writer stores a value as given; blanks need quotes to last.
        if (value.startsWith(' '))
            value = '"' + value + '"';
        ASSERT_TRUE(WritePrivateProfileStringA(gbkOf(e.section).constData(), gbkOf(e.key).constData(),
                                               value.constData(), path.constData()));
    }
    for (const Entry& e : kEntries)
        EXPECT_EQ(
            profile_.read(file_, QString::fromUtf8(e.section), QString::fromUtf8(e.key), QStringLiteral("<missing>")),
            QString::fromUtf8(e.value))
            << e.section << "/" << e.key;
}

} // namespace

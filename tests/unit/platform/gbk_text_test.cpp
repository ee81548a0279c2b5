// GBK through the OS's converter: the same text for the same bytes on every
// OS; bytes without a character read as U+FFFD without taking the text
// around them, and a sequence cut short at the end is dropped.
#include "platform/gbk_text.h"

#include <gtest/gtest.h>

namespace {

TEST(GbkText, DecodesTextAndReplacesWhatIsNoText)
{
    struct Case {
        QByteArray bytes;
        const char* text; // UTF-8
    };
    for (const Case& c : {
             Case{QByteArray("\xD6\xD0\xCE\xC4=10"), "中文=10"},
             Case{QByteArray("a\x81", 2), "a"}, // a sequence cut short at the end
             Case{QByteArray("\x81\x30z", 3), "\xEF\xBF\xBD"
                                              "0z"}, // a lead byte before ASCII
         })
        EXPECT_EQ(gbk::decode(c.bytes), QString::fromUtf8(c.text)) << c.bytes.toHex().toStdString();
}

TEST(GbkText, EncodesWhatGbkHoldsAndRefusesTheRest)
{
    EXPECT_EQ(gbk::encode(QString::fromUtf8("录制 D:\\录像")), QByteArray("\xC2\xBC\xD6\xC6 D:\\\xC2\xBC\xCF\xF1"));
    EXPECT_EQ(gbk::encode(QString()), QByteArray());
    EXPECT_FALSE(gbk::encode(QString::fromUtf8("\xF0\x9F\x98\x80")).has_value()); // an emoji
}

} // namespace

// Qt-only desktop services.
#include "platform/qt/desktop_services.h"
#include "support/app_fixture.h"

#include <gtest/gtest.h>

namespace {

TEST(Filters, DescriptionPatternPairsBecomeQtFilters)
{
    struct Case {
        const char* given;
        const char* expected;
    };
    // Pairs are split at | and joined with ;;, and the patterns inside a pair change from ; to
    // spaces. A description whose brackets name other patterns gets the real ones appended:
    // (*.png) with *.gif ends in (*.png) (*.gif). A last description without a pattern is dropped.
    for (const Case& c : {
             // A description that names its patterns already is taken as it is.
             Case{"动画文件(*.gif)|*.gif", "动画文件(*.gif)"},
             Case{"JPG文件(*.jpg)|*.jpg|PNG文件(*.png)|*.png|所有文件(*.*)|*.*",
                  "JPG文件(*.jpg);;PNG文件(*.png);;所有文件(*.*)"},
             Case{"图片(*.jpg;*.png)|*.jpg;*.png", "图片(*.jpg;*.png) (*.jpg *.png)"},
             Case{"动画文件(*.png)|*.gif", "动画文件(*.png) (*.gif)"},
             Case{"JPG|*.jpg|ICO|*.ico|所有文件|*.*", "JPG (*.jpg);;ICO (*.ico);;所有文件 (*.*)"},
             Case{"图片|*.jpg;*.ico", "图片 (*.jpg *.ico)"},
             Case{"", ""},
             Case{"odd|*.a|dangling", "odd (*.a)"},
         })
        EXPECT_EQ(toQtFilter(QString::fromUtf8(c.given)).toStdString(), c.expected) << c.given;
}

} // namespace

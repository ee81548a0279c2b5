// The pictures folder of a Linux desktop: XDG's, under the home the
// environment names.
#include "platform/qt/desktop_services.h"
#include "support/app_fixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The pictures folder of the user the program runs for, under whatever home
// the environment names; home itself while there is no Pictures folder.
TEST(PicturesFolder, IsPicturesWhenItExistsElseHome)
{
    testApplication();
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    DesktopFiles files;

    EXPECT_EQ(files.picturesFolder(), home.path());
    QDir().mkpath(home.path() + QStringLiteral("/Pictures"));
    EXPECT_EQ(files.picturesFolder(), home.path() + QStringLiteral("/Pictures"));

    qputenv("HOME", oldHome);
    if (oldConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
}

} // namespace

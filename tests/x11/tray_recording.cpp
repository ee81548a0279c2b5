// The real program's tray icon in a real notification area during a
// recording: the embedded icon window shows the red dot and the tip counts
// the seconds; after the stop the plain icon and "Tamrow" are back.
#include "app/program.h"
#include "core/app_context.h"
#include "platform/qt/desktop_services.h"
#include "recording/recording_control.h"
#include "support/desktop_support.h"
#include "support/waits.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The window the tray host embedded the icon in: the toolkit's own widget.
QWidget* embeddedIconWindow()
{
    for (QWidget* widget : QApplication::allWidgets())
        if (QByteArray(widget->metaObject()->className()) == "QSystemTrayIconSys" && widget->isVisible())
            return widget;
    return nullptr;
}

bool isRed(QRgb p)
{
    return qRed(p) > 180 && qGreen(p) < 80 && qBlue(p) < 80;
}

// The embedded window as the screen shows it; null before it is embedded.
QImage iconWindowImage()
{
    QWidget* window = embeddedIconWindow();
    if (!window || window->width() < 8 || window->height() < 8)
        return {};
    return QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage();
}

// The program icon has a red disc of its own in the middle: it is drawn once
// some red shows.
bool iconDrawn()
{
    const QImage shown = iconWindowImage();
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (isRed(shown.pixel(x, y)))
                return true;
    return false;
}

// Whether the place of the recording dot is red: three quarters across and
// down the square the icon is drawn in, centred in the window, with the
// pixels around it.
bool dotShows()
{
    const QImage shown = iconWindowImage();
    if (shown.isNull())
        return false;
    const int side = std::min(shown.width(), shown.height());
    const QPoint square((shown.width() - side) / 2, (shown.height() - side) / 2);
    const QPoint centre = square + QPoint(side * 3 / 4, side * 3 / 4);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (!isRed(shown.pixel(centre + QPoint(dx, dy))))
                return false;
    return true;
}

QString tipFor(int seconds)
{
    return QStringLiteral("Tamrow 录制中: 帧数 0, 时间 %1 秒").arg(seconds);
}

} // namespace

TEST(TrayRecordingOnX11, IconShowsTheDotAndTheTipCountsUntilTheStop)
{
    int argc = 1;
    char name[] = "tamrow";
    char* argv[] = {name, nullptr};
    QApplication qapp(argc, argv);
    ASSERT_TRUE(QSystemTrayIcon::isSystemTrayAvailable()) << "no tray host on this desktop";

    bool dotBefore = true, dotDuring = false, dotGone = false;
    QStringList tips, expectedTips;
    QString tipAfter;
    ProgramHooks hooks;
    hooks.started = [&](AppContext& app) {
        QTimer::singleShot(0, &app.main, [&] {
            auto* tray = dynamic_cast<DesktopTray*>(app.platform.tray);
            ASSERT_NE(tray, nullptr);
            // The host may still be laying out its panel: the plain icon is
            // read once it has been drawn.
            EXPECT_TRUE(testwait::pumpUntil(iconDrawn));
            dotBefore = dotShows();

            // A frame interval far above a second: only the watcher can move
            // the seconds on, and the screen's frame count stays 0.
            app.main.编辑框_帧间隔->setText(QStringLiteral("60000"));
            app.state.captureRect = CaptureRect{0, 0, 64, 48};
            startRecording(app);
            tips << tray->toolTip();
            dotDuring = testwait::pumpUntil(dotShows);
            // Every second shows in turn, from wherever the count is now.
            const int now = int(app.state.clock.recordedMs(app.platform.clock->monotonicMs()) / 1000);
            for (int s = now + 1; s <= now + 2; ++s) {
                EXPECT_TRUE(testwait::pumpUntil([&] { return tray->toolTip() == tipFor(s); })) << s;
                tips << tray->toolTip();
            }
            expectedTips = QStringList{tipFor(0), tipFor(now + 1), tipFor(now + 2)};

            stopRecording(app);
            tipAfter = tray->toolTip();
            dotGone = testwait::pumpUntil([] { return iconDrawn() && !dotShows(); });
            app.state.hasUnsavedRecording = 0;
            app.main.close();
        });
    };

    EXPECT_EQ(runProgram(hooks), 0);
    EXPECT_FALSE(dotBefore) << "the program icon itself is red where the dot goes";
    EXPECT_TRUE(dotDuring);
    EXPECT_EQ(tips, expectedTips);
    EXPECT_EQ(tipAfter, QStringLiteral("Tamrow"));
    EXPECT_TRUE(dotGone);
}

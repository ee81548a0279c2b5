// The region chosen on the headless Wayland session with the program's own
// handlers on the real Wayland screen: the region button waits for the
// portal's first picture, the overlay shows that picture frozen, full screen
// as the compositor reports it, and takes the keys; the region dragged on it
// is recorded through the portal, equal to the compositor's screenshot of
// that rectangle.
#include "app/commands.h"
#include "platform/wayland/wayland_screen.h"
#include "platform/qt/window_opacity.h"
#include "support/cast_support.h"
#include "support/noise_window.h"
#include "support/program_on_wayland.h"
#include "ui/main_window.h"
#include "ui/selection_overlay.h"

#include <QApplication>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

using namespace wayland_test;

namespace {

// The compositor's windows of ours: where each lies and whether it covers
// its output.
struct ShownWindow {
    QRect rect;
    bool fullScreen = false;
    bool focused = false;
};

QList<ShownWindow> shownWindows()
{
    QString tree;
    QList<ShownWindow> found;
    if (run(QStringLiteral("swaymsg"), {QStringLiteral("-t"), QStringLiteral("get_tree")}, &tree) != 0)
        return found;
    std::function<void(const QJsonObject&)> walk = [&](const QJsonObject& node) {
        if (!node.value(QStringLiteral("app_id")).toString().isEmpty()
            && node.value(QStringLiteral("visible")).toBool()) {
            const QJsonObject r = node.value(QStringLiteral("rect")).toObject();
            found.append({QRect(r.value(QStringLiteral("x")).toInt(), r.value(QStringLiteral("y")).toInt(),
                                r.value(QStringLiteral("width")).toInt(), r.value(QStringLiteral("height")).toInt()),
                          node.value(QStringLiteral("fullscreen_mode")).toInt() != 0,
                          node.value(QStringLiteral("focused")).toBool()});
        }
        for (const char* key : {"nodes", "floating_nodes"})
            for (const QJsonValue& child : node.value(QLatin1String(key)).toArray())
                walk(child.toObject());
    };
    walk(QJsonDocument::fromJson(tree.toUtf8()).object());
    return found;
}

bool fullScreenWindowShown(const QRect& output, bool focused = false)
{
    for (const ShownWindow& window : shownWindows())
        if (window.fullScreen && window.rect == output && (window.focused || !focused))
            return true;
    return false;
}

// Pixels of `shown` (inside `inner`) that are not `frozen` under the
// overlay's white board at its opacity.
qint64 notTheFrozenPicture(const QImage& shown, const QImage& frozen, const QRect& inner, int alpha)
{
    if (shown.size() != frozen.size())
        return -1;
    constexpr int kTolerance = 3;
    const auto blend = [alpha](int under) { return (under * (255 - alpha) + 255 * alpha) / 255; };
    qint64 count = 0;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x) {
            const QRgb p = shown.pixel(x, y), q = frozen.pixel(x, y);
            if (std::abs(qRed(p) - blend(qRed(q))) > kTolerance || std::abs(qGreen(p) - blend(qGreen(q))) > kTolerance
                || std::abs(qBlue(p) - blend(qBlue(q))) > kTolerance)
                ++count;
        }
    return count;
}

using RegionOnWayland = ProgramOnWayland;

TEST_F(RegionOnWayland, TheOverlayShowsTheFrozenScreenFullScreenAndTheDraggedRegionIsRecorded)
{
    const QRect output(0, 0, 1920, 1080);
    NoiseWindow noise(QSize(600, 400), 31);
    ASSERT_TRUE(pumpUntil([] { return shownWindows().size() >= 1; })) << "the compositor never showed the window";

    // The button is there on Wayland; it waits for the portal's first picture.
    main->单选框_区域模式->setChecked(true);
    ASSERT_TRUE(main->按钮1->isEnabled());
    main->按钮1->click();
    EXPECT_EQ(main->statusText(), QStringLiteral("模式选择中..."));
    ASSERT_TRUE(pumpUntil([&] { return app->overlay != nullptr; }))
        << "no overlay: " << main->statusText().toStdString();
    SelectionOverlay& overlay = *app->overlay;

    // Full screen over the monitor, showing the frozen picture under its board.
    ASSERT_TRUE(pumpUntil([&] { return fullScreenWindowShown(output); }))
        << "the compositor shows no full-screen window of ours";
    EXPECT_EQ(overlay.画板1->surfaceWidth(), output.width());
    EXPECT_EQ(overlay.画板1->surfaceHeight(), output.height());
    const QImage frozen = picture::view(screen->snapshotScreen()).copy();
    ASSERT_EQ(frozen.size(), output.size());
    const QRect inner = output.adjusted(1, 1, -1, -1); // inside the board's border line
    QImage shown;
    EXPECT_TRUE(pumpUntil([&] {
        shown = compositorScreenshot();
        return notTheFrozenPicture(shown, frozen, inner, opacity::alphaOf(&overlay)) == 0;
    })) << notTheFrozenPicture(shown, frozen, inner, opacity::alphaOf(&overlay))
        << " pixels differ";

    // The keys reach it: Esc calls the region off.
    EXPECT_TRUE(pumpUntil([&] { return fullScreenWindowShown(output, true); })) << "the overlay has not the focus";
    // The desktop gives us a keyboard only once wtype's virtual one exists
    // (the headless session has no other): the first presses may come
    // before we have it, so Esc is pressed again every 200 ms until one
    // arrives.
    QStringList presses;
    for (int i = 0; i < 100; ++i)
        presses << QStringLiteral("-s") << QStringLiteral("200") << QStringLiteral("-k") << QStringLiteral("Escape");
    QProcess typist;
    typist.start(QStringLiteral("wtype"), presses);
    ASSERT_TRUE(typist.waitForStarted());
    EXPECT_TRUE(pumpUntil([&] { return app->overlay == nullptr; })) << "Esc never reached the overlay";
    typist.kill();
    typist.waitForFinished();
    EXPECT_NE(main->statusText(), QStringLiteral("模式选择中..."));
    main->按钮1->click();
    ASSERT_TRUE(pumpUntil([&] { return app->overlay != nullptr; }));

    // The drag on the board (the headless session has no pointer to move).
    const QRect region(150, 120, 400, 300);
    emit app->overlay->画板1->leftButtonDown(region.left(), region.top());
    emit app->overlay->画板1->mouseMoved(region.right() + 1, region.bottom() + 1);
    emit app->overlay->画板1->leftButtonUp(region.right() + 1, region.bottom() + 1);
    EXPECT_EQ(state->captureRect, (CaptureRect{150, 120, 550, 420}));
    ASSERT_TRUE(pumpUntil([] { return !fullScreenWindowShown(QRect(0, 0, 1920, 1080)); }));

    // Recorded through the portal: the newest frame is the screen's
    // rectangle as the compositor shows it once still, and the stop keeps it.
    runCommand(*app, Command::Start);
    ASSERT_TRUE(pumpUntil([&] { return state->frameCount > 0; })) << main->statusText().toStdString();
    QImage recorded, expected;
    EXPECT_TRUE(pumpUntil([&] {
        expected = compositorScreenshot().copy(region);
        recorded = picture::view(state->held.picture()).copy();
        return recorded.size() == region.size() && differingPixels(recorded, expected) == 0;
    })) << differingPixels(recorded, expected)
        << " pixels differ";
    runCommand(*app, Command::Stop);
    ASSERT_FALSE(spy->frames.empty());
    EXPECT_EQ(spy->info.width, region.width());
    EXPECT_EQ(spy->info.height, region.height());
    EXPECT_EQ(differingPixels(picture::view(spy->frames.back().picture), expected), 0);
}

} // namespace

namespace {

// The wlroots portal streams the whole output for a window: the window mode
// stays disabled, saying why, and the picker asks nothing.
TEST_F(RegionOnWayland, TheWindowModeStaysDisabledWhereThePortalStreamsNoWindow)
{
    EXPECT_FALSE(main->单选框_窗口模式->isEnabled());
    EXPECT_EQ(main->单选框_窗口模式->toolTip(), QStringLiteral("Wayland 下无法选取窗口"));
    EXPECT_FALSE(screen->askDesktopForWindow([](const CaptureRect&, const QString&) { ADD_FAILURE(); }));
}

} // namespace

// Qt's logical coordinates to desktop pixels, one screen at a time, on the
// screens Qt reports for two monitors side by side under scaling.
#include "platform/qt/screen_mapping.h"

#include <gtest/gtest.h>

using screenmap::ScreenPlace;

namespace {

// 1920x1080 at 0,0 and 1280x1024 at 1920,0 as Qt gives them at each ratio:
// origins stay physical, sizes are divided.
std::vector<ScreenPlace> sideBySide(qreal ratio)
{
    const auto size = [ratio](int w, int h) { return QSize(int(w / ratio), int(h / ratio)); };
    return {ScreenPlace{QRect(QPoint(0, 0), size(1920, 1080)), ratio, QPoint(0, 0)},
            ScreenPlace{QRect(QPoint(1920, 0), size(1280, 1024)), ratio, QPoint(1920, 0)}};
}

TEST(ScreenMapping, PointsMapPerScreenBothWays)
{
    struct Case {
        qreal ratio;
        int screen;
        QPointF logical;
        QPointF pixels;
    };
    const Case cases[] = {
        {1, 0, {230, 40}, {230, 40}},     {1, 1, {2000, 10}, {2000, 10}},
        {2, 0, {300, 200}, {600, 400}},   {2, 1, {1920 + 100, 50}, {1920 + 200, 100}}, // not 2 * 2020
        {1.5, 0, {400, 100}, {600, 150}}, {1.5, 1, {1920 + 10, 20}, {1920 + 15, 30}},
    };
    for (const Case& c : cases) {
        const ScreenPlace place = sideBySide(c.ratio)[size_t(c.screen)];
        EXPECT_EQ(screenmap::toPixels(place, c.logical), c.pixels) << c.ratio << " screen " << c.screen;
        EXPECT_EQ(screenmap::toLogical(place, c.pixels), c.logical) << c.ratio << " screen " << c.screen;
    }
}

TEST(ScreenMapping, GeometryForPixelsCoversThemOnItsScreen)
{
    // A window over the whole 3200x1080 desktop placed from the second
    // screen starts left of that screen's logical origin.
    const std::vector<ScreenPlace> places = sideBySide(2);
    EXPECT_EQ(screenmap::logicalGeometryFor(places[0], QRect(0, 0, 3200, 1080)), QRect(0, 0, 1600, 540));
    EXPECT_EQ(screenmap::logicalGeometryFor(places[1], QRect(0, 0, 3200, 1080)), QRect(960, 0, 1600, 540));
    EXPECT_EQ(screenmap::logicalGeometryFor(places[1], QRect(2000, 100, 600, 400)), QRect(1960, 50, 300, 200));
    // Sizes round up, so no pixel is left uncovered.
    EXPECT_EQ(screenmap::logicalGeometryFor(sideBySide(1.5)[0], QRect(0, 0, 3200, 1080)).size(), QSize(2134, 720));
}

TEST(ScreenMapping, ScreenAtPixelFindsTheMonitorOrTheNearest)
{
    const std::vector<ScreenPlace> places = sideBySide(2);
    EXPECT_EQ(screenmap::screenAtPixel(places, QPoint(1919, 500)), 0);
    EXPECT_EQ(screenmap::screenAtPixel(places, QPoint(1920, 0)), 1);
    // Below the shorter second monitor, in the gap: the nearest one.
    EXPECT_EQ(screenmap::screenAtPixel(places, QPoint(3000, 1070)), 1);
    EXPECT_EQ(screenmap::screenAtPixel({}, QPoint(0, 0)), -1);
}

} // namespace

// A window stream: whether the desktop's portal offers one, and its picture
// (a monitor-sized buffer whose crop metadata says where the window is)
// copied out as the window's own pixels.
#include "platform/wayland/buffer_picture.h"
#include "platform/wayland/portal_screencast.h"
#include "platform/wayland/window_source.h"

#include <spa/buffer/buffer.h>
#include <spa/buffer/meta.h>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

TEST(WindowSource, OfferedWhereThePortalHasWindowsAndStreamsThemAlone)
{
    const struct {
        quint32 types;
        const char* desktop;
        bool offered;
    } cases[] = {
        {kScreenCastMonitor | kScreenCastWindow, "GNOME", true},
        {kScreenCastMonitor | kScreenCastWindow, "ubuntu:GNOME", true},
        {kScreenCastMonitor | kScreenCastWindow, "KDE", true},
        {kScreenCastWindow, "", true},
        {kScreenCastMonitor, "GNOME", false},
        {0, "KDE", false},
        // The wlroots portal streams the whole output for a window.
        {kScreenCastMonitor | kScreenCastWindow, "sway", false},
        {kScreenCastMonitor | kScreenCastWindow, "wlroots", false},
        {kScreenCastMonitor | kScreenCastWindow, "Hyprland:wlroots", false},
        {kScreenCastMonitor | kScreenCastWindow, "SWAY", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(window_source::offered(c.types, QString::fromLatin1(c.desktop)), c.offered)
            << c.types << " on " << c.desktop;
}

// A BGRx buffer of `size` (rows `stride` bytes apart, after `offset` bytes),
// each pixel's red its column and green its row, with an optional crop
// region as the window stream's metadata.
class WindowBuffer {
public:
    WindowBuffer(QSize size, int stride, int offset, std::optional<QRect> crop, int shortBy = 0)
        : pixels_(size_t(offset + stride * size.height() - shortBy), 0)
    {
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width() && offset + y * stride + x * 4 + 3 < int(pixels_.size()); ++x) {
                uchar* p = pixels_.data() + offset + y * stride + x * 4;
                p[0] = 0x80;     // blue
                p[1] = uchar(y); // green
                p[2] = uchar(x); // red
            }
        chunk_.offset = uint32_t(offset);
        chunk_.size = uint32_t(pixels_.size() - size_t(offset));
        chunk_.stride = stride;
        data_.type = SPA_DATA_MemPtr;
        data_.maxsize = uint32_t(pixels_.size());
        data_.data = pixels_.data();
        data_.chunk = &chunk_;
        if (crop) {
            region_.region.position = {crop->x(), crop->y()};
            region_.region.size = {uint32_t(crop->width()), uint32_t(crop->height())};
            meta_ = {SPA_META_VideoCrop, sizeof region_, &region_};
            buffer_.n_metas = 1;
            buffer_.metas = &meta_;
        }
        buffer_.n_datas = 1;
        buffer_.datas = &data_;
    }
    const spa_buffer* buffer() const { return &buffer_; }

private:
    std::vector<uchar> pixels_;
    spa_chunk chunk_{};
    spa_data data_{};
    spa_meta_region region_{};
    spa_meta meta_{};
    spa_buffer buffer_{};
};

TEST(WindowSource, TheCropRegionGivesTheWindowsPixels)
{
    const QSize monitor(40, 30);
    const struct {
        const char* what;
        std::optional<QRect> crop;
        QRect shown;
    } cases[] = {
        {"the window at the top left", QRect(0, 0, 12, 7), QRect(0, 0, 12, 7)},
        {"the window elsewhere", QRect(5, 9, 10, 4), QRect(5, 9, 10, 4)},
        {"a region beyond the buffer, clipped", QRect(30, 20, 50, 50), QRect(30, 20, 10, 10)},
        {"no crop metadata: the whole buffer", std::nullopt, QRect(QPoint(0, 0), monitor)},
        {"an empty region: the whole buffer", QRect(3, 3, 0, 0), QRect(QPoint(0, 0), monitor)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows padded past the width, after a header.
        const WindowBuffer buffer(monitor, 40 * 4 + 16, 64, c.crop);
        const QRect area = buffer_picture::shownArea(buffer.buffer(), monitor);
        ASSERT_EQ(area, c.shown);
        bool tooSmall = true;
        const QImage image =
            buffer_picture::copyArea(buffer.buffer(), monitor, StreamPixelFormat::Bgrx, area, &tooSmall);
        EXPECT_FALSE(tooSmall);
        ASSERT_EQ(image.size(), c.shown.size());
        for (const QPoint at : {QPoint(0, 0), QPoint(image.width() - 1, image.height() - 1)})
            EXPECT_EQ(image.pixel(at), qRgb(c.shown.x() + at.x(), c.shown.y() + at.y(), 0x80))
                << at.x() << "," << at.y();
    }

    // A block shorter than its picture gives none and says so.
    const WindowBuffer cut(monitor, 40 * 4, 0, QRect(0, 0, 12, 7), 4);
    bool tooSmall = false;
    EXPECT_TRUE(buffer_picture::copyArea(cut.buffer(), monitor, StreamPixelFormat::Bgrx, QRect(0, 0, 12, 7), &tooSmall)
                    .isNull());
    EXPECT_TRUE(tooSmall);
}

} // namespace

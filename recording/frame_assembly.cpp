#include "recording/frame_assembly.h"

#include "core/app_context.h"
#include "platform/qt/snapshot_pool.h"
#include "recording/own_window_mask.h"
#include "recording/watermark.h"
#include "ui/main_window.h"
#include "ui/program_assets.h"

#include <QPainter>
#include <cstring>

namespace {

// The mouse arrow drawn into every frame, decoded once from the program's
// cursor file. Its tip lies at (2, 4) of the 32 x 32 image; the frames place
// the image's top-left corner, not the tip, at the pointer's position.
const PictureHandle& arrowPicture()
{
    static const PictureHandle arrow = loadPicture(assets::arrowCursor());
    return arrow;
}

// The frame surface draws on `canvas` instead of its own content while this
// lives, so the watermarks land in the frame's own bytes with no copy.
class BorrowedCanvas {
public:
    BorrowedCanvas(DrawingSurface& surface, QImage canvas) : surface_(surface)
    {
        own_ = surface_.swapImage(std::move(canvas));
    }
    ~BorrowedCanvas() { surface_.swapImage(std::move(own_)); }
    BorrowedCanvas(const BorrowedCanvas&) = delete;
    BorrowedCanvas& operator=(const BorrowedCanvas&) = delete;

private:
    DrawingSurface& surface_;
    QImage own_;
};

// The area `rect` of the screen picture `screen` into `out` (rows of
// `width` words); opaque black where the area lies beyond the screen.
void copyArea(const QImage& screen, const QRect& rect, quint32* out)
{
    const QRect inside = rect.intersected(screen.rect());
    if (inside != rect)
        pixels::fillBlack(out, qsizetype(rect.width()) * rect.height());
    if (inside.isEmpty())
        return;
    const qsizetype rowBytes = qsizetype(inside.width()) * 4;
    const int dx = inside.left() - rect.left();
    if (inside.width() == screen.width() && inside.width() == rect.width()) {
        // Whole rows: one block copy of the band.
        std::memcpy(out + qsizetype(inside.top() - rect.top()) * rect.width(), screen.constScanLine(inside.top()),
                    size_t(rowBytes) * size_t(inside.height()));
        return;
    }
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        std::memcpy(out + qsizetype(y - rect.top()) * rect.width() + dx,
                    screen.constScanLine(y) + qsizetype(inside.left()) * 4, size_t(rowBytes));
}

} // namespace

Picture assembleFrame(AppContext& app, const Picture& snapshot, int mouseX, int mouseY)
{
    RecorderState& st = app.state;
    const QRect rect(st.captureRect.left, st.captureRect.top, st.areaWidth, st.areaHeight);

    // The frame's own bytes take the area in one copy; everything else is
    // drawn into them in place and they go to the encoder as they are.
    Picture frame = picture::allocateRgb32(rect.width(), rect.height());
    if (frame.isEmpty())
        return frame;
    quint32* out = picture::pixels(frame);
    QImage screen = picture::view(snapshot);
    if (!screen.isNull() && screen.format() != QImage::Format_RGB32)
        screen = screen.convertToFormat(QImage::Format_RGB32); // snapshots are opaque; this is for any other picture
    copyArea(screen, rect, out);
    if (app.ownWindowMask)
        app.ownWindowMask->cover(snapshot, screen, rect, out);
    QImage canvas(reinterpret_cast<uchar*>(out), rect.width(), rect.height(), qsizetype(rect.width()) * 4,
                  QImage::Format_RGB32);

    // The arrow only where the screen shows: not over the black beyond it.
    const QRect onScreen = screen.rect().translated(-rect.topLeft()).intersected(canvas.rect());
    if (!onScreen.isEmpty()) {
        QPainter painter(&canvas);
        painter.setClipRect(onScreen);
        painter.drawImage(mouseX - rect.left(), mouseY - rect.top(), arrowPicture().image());
    }

    BorrowedCanvas borrowed(*app.main.画板_目标, std::move(canvas));
    if (st.textWatermarkOn == 1)
        drawTextWatermark(st, *app.main.画板_目标);
    if (st.imageWatermarkOn == 1)
        drawImageWatermark(st, *app.platform.files, *app.main.画板_目标);
    return frame;
}

#include "recording/watermark.h"

#include "core/recorder_state.h"
#include "platform/qt/drawing_surface.h"
#include "platform/files.h"
#include "ui/ui_texts.h"

#include <algorithm>

namespace {

// The start of a watermark `size` long on a frame `length` long: as far
// toward the far edge as it fits, and never before the frame's start, so a
// watermark longer than the frame is cut at the far edge only.
int keptInside(int start, int size, int length)
{
    // The inner max keeps the upper bound from dropping below the lower one, which std::clamp does
    // not allow: a mark of 120 on a length of 100 starts at 0, not at -20.
    return std::clamp(start, 0, std::max(0, length - size));
}

} // namespace

std::optional<QPoint> watermarkPoint(const QString& position, QSize frame, QSize mark)
{
    const int w = frame.width();
    const int h = frame.height();
    const int left = 5;
    const int right = w - 5 - mark.width();
    const int top = 10;
    const int bottom = h - 10 - mark.height();
    QPoint at;
    if (position == ui_text::kTopLeft)
        at = QPoint(left, top);
    else if (position == ui_text::kBottomLeft)
        at = QPoint(left, bottom);
    else if (position == ui_text::kTopRight)
        at = QPoint(right, top);
    else if (position == ui_text::kBottomRight)
        at = QPoint(right, bottom);
    else if (position == ui_text::kCentre)
        at = QPoint((w - mark.width()) / 2, (h - mark.height()) / 2);
    else
        return std::nullopt;
    return QPoint(keptInside(at.x(), mark.width(), w), keptInside(at.y(), mark.height(), h));
}

void drawTextWatermark(const RecorderState& st, DrawingSurface& frame)
{
    frame.setFont(st.watermarkFontChoice());
    const QSize size(frame.surfaceWidth(), frame.surfaceHeight());
    const auto at = watermarkPoint(st.watermarkPosition, size, frame.textSize(st.watermarkText));
    if (at)
        frame.writeText(at->x(), at->y(), st.watermarkText);
}

namespace {

// Larger files, and anything but a regular file, count as no image.
constexpr qint64 kWatermarkImageLimit = 64 * 1024 * 1024;

const PictureHandle& watermarkImage(RecorderState& st, FileService& files)
{
    return st.watermarkImage.picture(
        files.readFile(st.watermarkImagePath, kWatermarkImageLimit).value_or(QByteArray()));
}

} // namespace

void drawImageWatermark(RecorderState& st, FileService& files, DrawingSurface& frame)
{
    const PictureHandle& image = watermarkImage(st, files);
    const int width = frame.surfaceWidth();
    const int height = frame.surfaceHeight();
    // Whole-number division: a width of 1925 gives a mark 192 wide, and a width under 10 gives 0.
    const auto at = watermarkPoint(st.watermarkPosition, QSize(width, height), QSize(width / 10, height / 10));
    if (at)
        frame.drawPicture(image, at->x(), at->y(), width / 10, height / 10);
}

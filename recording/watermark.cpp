#include "recording/watermark.h"

#include "app/recorder_state.h"
#include "platform/drawing_surface.h"
#include "platform/files.h"

std::optional<QPoint> watermarkPoint(const QString& position, int width, int height)
{
    if (position == QStringLiteral("左上"))
        return QPoint(5, 10);
    if (position == QStringLiteral("左下"))
        return QPoint(5, height - 10);
    if (position == QStringLiteral("右上"))
        return QPoint(width - 5, 10);
    if (position == QStringLiteral("右下"))
        return QPoint(width - 5, height - 10);
    if (position == QStringLiteral("居中"))
        return QPoint(width / 2, height / 2);
    return std::nullopt;
}

void drawTextWatermark(const RecorderState& st, DrawingSurface& frame)
{
    frame.fontName = st.watermarkFontName;
    frame.fontSize = st.watermarkFontSize;
    frame.textColour = st.watermarkTextColour;
    frame.fontBold = st.watermarkFontBold != 0;
    frame.fontItalic = st.watermarkFontItalic != 0;
    frame.fontUnderline = st.watermarkFontUnderline != 0;
    frame.fontStrikeOut = st.watermarkFontStrikeOut != 0;
    const auto at = watermarkPoint(st.watermarkPosition, frame.surfaceWidth(), frame.surfaceHeight());
    if (at)
        frame.writeText(at->x(), at->y(), st.watermarkText);
}

namespace {

const PictureHandle& watermarkImage(RecorderState& st, FileService& files)
{
    const QByteArray bytes = files.readFile(st.watermarkImagePath).value_or(QByteArray());
    if (bytes != st.watermarkImageBytes) {
        unloadPicture(st.watermarkImage);
        st.watermarkImage = loadPicture(bytes);
        st.watermarkImageBytes = bytes;
    }
    return st.watermarkImage;
}

} // namespace

void drawImageWatermark(RecorderState& st, FileService& files, DrawingSurface& frame)
{
    const PictureHandle& image = watermarkImage(st, files);
    const int width = frame.surfaceWidth();
    const int height = frame.surfaceHeight();
    const auto at = watermarkPoint(st.watermarkPosition, width, height);
    if (at)
        frame.drawPicture(image, at->x(), at->y(), width / 10, height / 10);
}

void releaseWatermarkImageCache(RecorderState& st)
{
    st.watermarkImageBytes.clear();
    unloadPicture(st.watermarkImage);
}

/*
 * A widget whose content lives in an image: the drawing methods change the image and request a
 * repaint, and paintEvent puts it on screen. Where a whole picture replaces the content its pixels
 * are shared, and Qt copies them only when one side is next drawn on. clear(), a new background or
 * a change of size drops what was drawn and starts again from the background. A board with no
 * width or height has a null image, which the drawing methods leave alone. Mouse events leave as
 * signals in widget coordinates.
 */
#include "platform/qt/drawing_surface.h"

#include "platform/qt/window_opacity.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <cstring>

namespace {

// Text is laid out from its top-left corner in a box larger than any board.
constexpr int kTextBox = 1 << 15;
// There is no word wrap among these, so a line ends only at a line break in the text.
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip;

QColor toQColor(Colour colour)
{
    // Bits above the lowest 24 are ignored, and the result is opaque.
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

} // namespace

DrawingSurface::DrawingSurface(QWidget* parent) : QWidget(parent)
{
    // Qt no longer erases the widget before a paint, so paintEvent has to cover all of the exposed
    // area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves would arrive only while a button is held.
    setMouseTracking(true);
    resizeImage(32, 32);
}

void DrawingSurface::setSurfaceWidth(int width)
{
    // Setting width and height one after the other can reset the content twice; setSurfaceSize
    // does both in one step.
    setSurfaceSize(width, surfaceHeight());
}

void DrawingSurface::setSurfaceHeight(int height)
{
    setSurfaceSize(surfaceWidth(), height);
}

void DrawingSurface::setSurfaceSize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    // An unchanged size keeps the drawing. The widget is resized in either case, since its size
    // may differ from the image's, as it can after construction.
    if (width != image_.width() || height != image_.height())
        resizeImage(width, height);
    resize(width, height);
}

void DrawingSurface::resizeImage(int width, int height)
{
    // The pixels of a new QImage are uninitialised, so they must be filled before anything shows
    // them. A side of 0 gives a null image.
    image_ = QImage(width, height, QImage::Format_RGB32);
    fillBackground();
}

void DrawingSurface::fillBackground()
{
    if (image_.isNull())
        return;
    // A background picture that covers the whole board replaces the content
    // outright (shared, no pixel copy); otherwise it is drawn over white.
    if (!background_.isNull() && background_.size() == image_.size() && background_.format() == QImage::Format_RGB32) {
        image_ = background_;
        return;
    }
    // A smaller background leaves white to its right and below; a larger one is cut off at the
    // board's edges.
    image_.fill(Qt::white);
    if (!background_.isNull()) {
        QPainter painter(&image_);
        painter.drawImage(0, 0, background_);
    }
}

void DrawingSurface::setBackgroundPicture(const Picture& picture)
{
    setBackgroundImage(loadPicture(picture).image());
}

void DrawingSurface::setBackgroundImage(const QImage& image)
{
    // This discards what was drawn so far. A null image brings back the plain white board.
    background_ = image;
    fillBackground();
    update();
}

void DrawingSurface::setFont(const FontChoice& font)
{
    // Only later writeText and textSize calls use these values; text already on the board stays as
    // it is.
    fontName = font.faceName;
    fontSize = font.size;
    textColour = font.colour;
    fontBold = font.bold;
    fontItalic = font.italic;
    fontUnderline = font.underline;
    fontStrikeOut = font.strikeOut;
}

void DrawingSurface::clear()
{
    fillBackground();
    update();
}

void DrawingSurface::drawLine(int x1, int y1, int x2, int y2)
{
    if (image_.isNull())
        return;
    // If the pixels are shared with the background or a picture, opening the painter gives the
    // board its own copy first, so the other image is not drawn on.
    QPainter painter(&image_);
    painter.setPen(QPen(toQColor(penColour), 1));
    painter.drawLine(x1, y1, x2, y2);
    update();
}

void DrawingSurface::writeText(int x, int y, const QString& text)
{
    if (image_.isNull())
        return;
    QPainter painter(&image_);
    painter.setFont(textFont());
    painter.setPen(toQColor(textColour));
    painter.drawText(QRect(x, y, kTextBox, kTextBox), kTextFlags, text);
    update();
}

QSize DrawingSurface::textSize(const QString& text) const
{
    // Measured on the board's own image, so the resolution is the one writeText draws at.
    const QFontMetrics metrics(textFont(), image_.isNull() ? nullptr : &image_);
    // Uses the same box, flags and font as writeText, so the result matches what that would lay
    // out.
    return metrics.boundingRect(QRect(0, 0, kTextBox, kTextBox), kTextFlags, text).size();
}

QFont DrawingSurface::textFont() const
{
    // The widget's own font supplies whatever was not set. The "this->" is needed because the new
    // variable hides the method of the same name.
    QFont font = this->font();
    if (!fontName.isEmpty())
        font.setFamily(fontName);
    if (fontSize > 0)
        font.setPointSize(fontSize);
    font.setBold(fontBold);
    font.setItalic(fontItalic);
    font.setUnderline(fontUnderline);
    font.setStrikeOut(fontStrikeOut);
    return font;
}

void DrawingSurface::drawPicture(const PictureHandle& handle, int x, int y)
{
    if (handle.isNull() || image_.isNull())
        return;
    const QImage& source = handle.image();
    // A picture with transparency must be blended over the present content, so it may not replace
    // the image.
    if (x == 0 && y == 0 && source.size() == image_.size() && !source.hasAlphaChannel()
        && source.format() == QImage::Format_RGB32) {
        image_ = source; // covers the whole board: share it
    } else {
        QPainter painter(&image_);
        painter.drawImage(x, y, source);
    }
    update();
}

void DrawingSurface::drawPicture(const PictureHandle& handle, int x, int y, int width, int height)
{
    if (handle.isNull() || image_.isNull() || width <= 0 || height <= 0)
        return;
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Stretches the picture to the rectangle without keeping its proportions.
    painter.drawImage(QRect(x, y, width, height), handle.image());
    update();
}

void DrawingSurface::copyTo(int left, int top, int width, int height, DrawingSurface& target, int x, int y)
{
    if (width <= 0 || height <= 0 || target.image_.isNull())
        return;
    const QRect wanted(left, top, width, height);
    const QRect inside = wanted.intersected(image_.rect());
    // The quick way needs an area wholly on this board that fills the target exactly.
    if (inside == wanted && x == 0 && y == 0 && target.image_.size() == wanted.size()) {
        // Calling bits() on shared pixels would first copy the old content, only to have it
        // overwritten.
        if (target.image_.isDetached() && target.image_.format() == image_.format()) {
            // Into the target's own pixels: no new buffer for every frame.
            const qsizetype rowBytes = qsizetype(width) * 4;
            uchar* out = target.image_.bits();
            const qsizetype outStride = target.image_.bytesPerLine();
            // A full width implies left is 0 here. At 640 pixels a row takes 2560 bytes, and with
            // equal strides and no padding the rows lie end to end.
            if (width == image_.width() && outStride == image_.bytesPerLine() && outStride == rowBytes) {
                // Whole rows: one block copy of the band.
                std::memcpy(out, image_.constScanLine(top), size_t(rowBytes) * size_t(height));
            } else {
                for (int row = 0; row < height; ++row)
                    std::memcpy(out + outStride * row, image_.constScanLine(top + row) + qsizetype(left) * 4,
                                size_t(rowBytes));
            }
        } else {
            // The copy belongs to the target alone and has this board's format, so the next frame
            // can use the branch above.
            target.image_ = image_.copy(wanted);
        }
        target.update();
        return;
    }
    QPainter painter(&target.image_);
    // Parts of the area that lie outside this board stay black.
    painter.fillRect(QRect(x, y, width, height), Qt::black);
    // The drawn part is shifted by what was cut off: with left = -10 and x = 0 it starts at 0 + 0
    // + 10 = 10, after ten black columns.
    if (!inside.isEmpty())
        painter.drawImage(QPoint(x + inside.left() - left, y + inside.top() - top), image_, inside);
    target.update();
}

QImage DrawingSurface::swapImage(QImage image)
{
    // Exchanges the buffers without copying pixels. No repaint is requested and the widget keeps
    // its size.
    std::swap(image_, image);
    return image;
}

Picture DrawingSurface::takePicture() const
{
    return picture::encode(image_);
}

void DrawingSurface::paintEvent(QPaintEvent* event)
{
    // In a window given a partial opacity this blends the board over the
    // frozen screen behind the window (see window_opacity.h).
    QPainter painter(this);
    opacity::paintContent(painter, this, event->rect(), image_, palette().color(QPalette::Window));
}

void DrawingSurface::mousePressEvent(QMouseEvent* event)
{
    // Rounds the fractional position to whole pixels; buttons other than left and right send
    // nothing.
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        emit leftButtonDown(at.x(), at.y());
    else if (event->button() == Qt::RightButton)
        emit rightButtonDown(at.x(), at.y());
}

void DrawingSurface::mouseMoveEvent(QMouseEvent* event)
{
    emit mouseMoved(event->position().toPoint().x(), event->position().toPoint().y());
}

void DrawingSurface::mouseReleaseEvent(QMouseEvent* event)
{
    // Only the left button reports its release, so a rightButtonDown has no counterpart.
    if (event->button() == Qt::LeftButton)
        emit leftButtonUp(event->position().toPoint().x(), event->position().toPoint().y());
}

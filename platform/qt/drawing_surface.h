// A drawing board: a control that keeps its whole content in an off-screen
// image, whatever part of it is on the screen, and shows that image when it
// is visible.
#pragma once

#include "platform/dialogs.h"
#include "platform/picture.h"
#include "platform/types.h"

#include <QImage>
#include <QString>
#include <QWidget>

class DrawingSurface : public QWidget {
    Q_OBJECT
public:
    explicit DrawingSurface(QWidget* parent = nullptr);

    // Size of the board. Resizing keeps the background picture and drops
    // other drawing.
    int surfaceWidth() const { return image_.width(); }
    int surfaceHeight() const { return image_.height(); }
    void setSurfaceWidth(int width);
    void setSurfaceHeight(int height);
    void setSurfaceSize(int width, int height);

    // Place in its window.
    int left() const { return x(); }
    int top() const { return y(); }

    // A picture shown beneath what is drawn afterwards. Setting it replaces
    // the content with the picture (over the background colour).
    void setBackgroundPicture(const Picture& picture);
    // The same from an image already decoded (no encoding round trip).
    void setBackgroundImage(const QImage& image);

    // The text's font and colour, as the font chooser gives them.
    void setFont(const FontChoice& font);
    using QWidget::setFont;
    QString fontName;
    int fontSize = 0;
    bool fontBold = false;
    bool fontItalic = false;
    bool fontUnderline = false;
    bool fontStrikeOut = false;
    Colour textColour = 0;
    Colour penColour = 0;

    void clear();
    void drawLine(int x1, int y1, int x2, int y2);
    void writeText(int x, int y, const QString& text);
    // The size of the box writeText fills with `text` in the current font.
    QSize textSize(const QString& text) const;
    void drawPicture(const PictureHandle& handle, int x, int y);
    void drawPicture(const PictureHandle& handle, int x, int y, int width, int height);
    // Copies that rectangle of this board, unscaled, to `target` at (x, y).
    // Where the rectangle reaches beyond this board, opaque black is written.
    void copyTo(int left, int top, int width, int height, DrawingSurface& target, int x, int y);
    Picture takePicture() const;

    // The content as it is (shared, no copy).
    const QImage& image() const { return image_; }
    // Puts `image` in place of the content and gives the content it
    // replaces; the board's size follows. An image handed over by move and
    // shared with nothing else is drawn on in place, so one made over a
    // caller's buffer receives the drawing in that buffer.
    QImage swapImage(QImage image);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

signals:
    // Mouse events in the board's own coordinates.
    void leftButtonDown(int x, int y);
    void mouseMoved(int x, int y);
    void leftButtonUp(int x, int y);
    void rightButtonDown(int x, int y);

private:
    QFont textFont() const;
    void resizeImage(int width, int height);
    void fillBackground();

    QImage image_;      // current content, Format_RGB32
    QImage background_; // the background picture, or null
};

// The crop's rubber band: lies over the review's picture box, takes a drag
// on the picture as a rectangle in the recording's pixels, and shows the
// crop chosen with its size next to it, as the region's selection does.
#pragma once

#include <QRect>
#include <QSize>
#include <QWidget>

class CropBand : public QWidget {
    Q_OBJECT
public:
    explicit CropBand(QWidget* box);

    // The recording's picture size, shown in the box as the picture box
    // shows it: centred, shrunk to fit with its aspect kept, never enlarged.
    void setPictureSize(QSize size);
    // The crop shown, in the picture's pixels; empty: none.
    void setCrop(const QRect& crop);
    const QRect& crop() const { return crop_; }
    // Where the picture lies in this widget.
    QRectF pictureArea() const;
    // The readout of the crop shown ("W × H"); empty while there is none.
    QString sizeReadout() const;

signals:
    // A drag ended; the rectangle may be of zero size or reach outside the
    // picture (the review clamps or refuses it).
    void cropChosen(const QRect& picturePixels);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPoint picturePixel(QPointF at) const;
    QRectF shownRect(const QRect& pixels) const;

    QSize pictureSize_;
    QRect crop_;
    bool dragging_ = false;
    QPoint pressPixel_;
    QPoint dragPixel_;
};

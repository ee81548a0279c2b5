/*
 * A transparent overlay on a picture widget that turns a mouse drag into a rectangle in the
 * picture's own pixels. pictureArea() works out where the picture lies, and picturePixel() and
 * shownRect() convert to and from widget coordinates with its scale. A drag lives in pressPixel_
 * and dragPixel_ while dragging_ is set; its end is only reported through cropChosen(), and crop_
 * changes when the owner calls setCrop().
 */
#include "ui/crop_band.h"

#include "ui/ui_texts.h"

#include <QEvent>
#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

CropBand::CropBand(QWidget* box) : QWidget(box)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::CrossCursor);
    setGeometry(box->rect());
    box->installEventFilter(this);
}

bool CropBand::eventFilter(QObject* watched, QEvent* event)
{
    // Covers the box whatever its size.
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // False lets the box handle its own events as usual, the resize included.
    return false;
}

void CropBand::setPictureSize(QSize size)
{
    pictureSize_ = size;
    update();
}

void CropBand::setCrop(const QRect& crop)
{
    crop_ = crop;
    update();
}

QRectF CropBand::pictureArea() const
{
    QRectF inside = rect();
    // A frame's border is left out, as the picture is centred within the contents. The overlay has
    // the box's own geometry, so the box's coordinates hold here unchanged.
    if (const auto* frame = qobject_cast<const QFrame*>(parentWidget()))
        inside = frame->contentsRect();
    if (pictureSize_.isEmpty())
        return {};
    // The 1.0 keeps small pictures at their own size. A 1920 by 1080 picture in a 480 by 300 box
    // gets scale 0.25 and is shown 480 by 270, starting 15 pixels down.
    const double scale =
        std::min({1.0, inside.width() / pictureSize_.width(), inside.height() / pictureSize_.height()});
    const QSizeF shown(pictureSize_.width() * scale, pictureSize_.height() * scale);
    return QRectF(inside.center() - QPointF(shown.width() / 2, shown.height() / 2), shown);
}

QPoint CropBand::picturePixel(QPointF at) const
{
    const QRectF area = pictureArea();
    if (area.isEmpty())
        return {};
    const double scale = area.width() / pictureSize_.width();
    // Not clamped: a point left of or above the picture gives negative pixels. At scale 0.25 with
    // the top at 15, the point (120, 75) is pixel (480, 240).
    return QPoint(int(std::lround((at.x() - area.left()) / scale)), int(std::lround((at.y() - area.top()) / scale)));
}

QRectF CropBand::shownRect(const QRect& pixels) const
{
    const QRectF area = pictureArea();
    if (area.isEmpty())
        return {};
    const double scale = area.width() / pictureSize_.width();
    return QRectF(area.left() + pixels.x() * scale, area.top() + pixels.y() * scale, pixels.width() * scale,
                  pixels.height() * scale);
}

QString CropBand::sizeReadout() const
{
    const QRect shown = dragging_ ? QRect(pressPixel_, dragPixel_).normalized() : crop_;
    if (!dragging_ && shown.isEmpty())
        return {};
    // The plain distance between the corners, the same size that cropChosen() reports: from x 100
    // to x 300 is 200, where a QRect built from the two points would count 201.
    const QSize size =
        dragging_ ? QSize(std::abs(dragPixel_.x() - pressPixel_.x()), std::abs(dragPixel_.y() - pressPixel_.y()))
                  : shown.size();
    return ui_text::kCropSize.arg(size.width()).arg(size.height());
}

void CropBand::mousePressEvent(QMouseEvent* event)
{
    // Without a picture size there is no scale to convert the pointer with, so no drag starts.
    if (event->button() != Qt::LeftButton || pictureSize_.isEmpty())
        return;
    dragging_ = true;
    pressPixel_ = dragPixel_ = picturePixel(event->position());
    update();
}

void CropBand::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_)
        return;
    dragPixel_ = picturePixel(event->position());
    update();
}

void CropBand::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing another button during a drag does not end it.
    if (event->button() != Qt::LeftButton || !dragging_)
        return;
    dragging_ = false;
    dragPixel_ = picturePixel(event->position());
    update();
    // From the press to the release, corners in any order.
    const QPoint a = pressPixel_, b = dragPixel_;
    // A drag from (300, 200) to (100, 50) gives the rectangle at (100, 50), 200 by 150. The
    // update() above only schedules painting, so a directly connected handler can call setCrop()
    // before the band is drawn again.
    emit cropChosen(QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                          QSize(std::abs(b.x() - a.x()), std::abs(b.y() - a.y()))));
}

void CropBand::paintEvent(QPaintEvent*)
{
    const QRect pixels = dragging_ ? QRect(pressPixel_, dragPixel_).normalized() : crop_;
    if (pixels.isEmpty())
        return;
    QPainter p(this);
    const QRectF band = shownRect(pixels);
    // The part left out is dimmed; the band itself is outlined.
    QPainterPath outside;
    outside.addRect(pictureArea());
    QPainterPath inside;
    inside.addRect(band);
    p.fillPath(outside.subtracted(inside), QColor(0, 0, 0, 90));
    p.setPen(QPen(QColor(0x30, 0x70, 0xe0), 1, Qt::DashLine));
    p.drawRect(band);
    const QString readout = sizeReadout();
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    const QPointF at = band.bottomRight() + QPointF(4, -4);
    p.setPen(Qt::white);
    // A white copy one pixel down and right goes under the blue text, to keep it readable on dark
    // pictures.
    p.drawText(at + QPointF(1, 1), readout);
    p.setPen(QColor(0x30, 0x70, 0xe0));
    p.drawText(at, readout);
}

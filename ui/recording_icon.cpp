#include "ui/recording_icon.h"

#include <QPainter>
#include <QPixmap>
#include <algorithm>

namespace recording_icon {

QIcon withRedDot(const QIcon& base)
{
    QList<QSize> sizes = base.availableSizes();
    // Tray hosts ask for sizes the icon file may not hold; these are drawn
    // from its nearest size, so their dot stays as sharp as the others.
    for (const int side : {16, 22, 24, 32, 48, 64})
        if (!sizes.contains(QSize(side, side)))
            sizes << QSize(side, side);

    QIcon icon;
    for (const QSize& size : sizes) {
        QPixmap pixmap = base.pixmap(size);
        if (pixmap.size() != size)
            pixmap = pixmap.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (pixmap.isNull()) {
            pixmap = QPixmap(size);
            pixmap.fill(Qt::transparent);
        }
        pixmap.setDevicePixelRatio(1.0);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const int side = std::min(size.width(), size.height());
        const qreal diameter = std::max(6.0, side * 0.5);
        const QRectF dot(size.width() - diameter, size.height() - diameter, diameter, diameter);
        painter.setPen(QPen(Qt::white, std::max(1.0, side / 16.0)));
        painter.setBrush(kDotColour);
        painter.drawEllipse(dot.adjusted(0.5, 0.5, -0.5, -0.5));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace recording_icon

// A frameless window of the test's own, painted with noise, that the
// session's compositor floats (its app id) and shows as it is painted: a
// frame shifted, cut or with its colours swapped cannot pass for it.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QRect>
#include <QSize>
#include <QWidget>

class NoiseWindow : public QWidget {
public:
    explicit NoiseWindow(QSize size, quint32 seed = 24) : image_(size, QImage::Format_RGB32)
    {
        QRandomGenerator random(seed);
        for (int y = 0; y < image_.height(); ++y)
            for (int x = 0; x < image_.width(); ++x)
                image_.setPixel(x, y, 0xff000000u | (random.generate() & 0xffffffu));
        setWindowFlags(Qt::FramelessWindowHint);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFixedSize(size);
        show();
    }
    const QImage& image() const { return image_; }
    // Paints `rect` over, so that the next frames show a change there.
    void fill(const QRect& rect, QColor color)
    {
        QPainter(&image_).fillRect(rect, color);
        update(rect);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, image_); }

private:
    QImage image_;
};

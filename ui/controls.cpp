/*
 * Small Qt widgets and a timer, thin layers over QLabel, QWidget and QTimer except for the picture
 * box. There, setPictureBytes() keeps the file's bytes and either plays them as a movie or leaves
 * them to showStill(), which decodes and scales them again when the box is resized. setPicture()
 * shows a ready image instead and, while that image is not null, holds off this redraw. Both call
 * stopMovie() first, so an old movie is gone before new content is set.
 */
#include "ui/controls.h"

#include "platform/picture.h"

#include <QBuffer>
#include <QCursor>
#include <QHBoxLayout>
#include <QImageReader>
#include <QMouseEvent>
#include <QMovie>
#include <QPixmap>

IntervalTimer::IntervalTimer(QObject* parent) : QObject(parent)
{
    connect(&timer_, &QTimer::timeout, this, &IntervalTimer::tick);
}

void IntervalTimer::setIntervalMs(int intervalMs)
{
    // A negative interval counts as 0 and stops the timer. Setting the same positive interval
    // again starts the wait afresh.
    intervalMs_ = std::max(intervalMs, 0);
    if (intervalMs_ > 0)
        timer_.start(intervalMs_);
    else
        timer_.stop();
}

PictureBox::PictureBox(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
}

PictureBox::~PictureBox()
{
    stopMovie();
}

void PictureBox::stopMovie()
{
    // The label lets go of the movie before it is destroyed, and the buffer goes last because the
    // movie reads from it.
    if (movie_) {
        setMovie(nullptr);
        movie_->stop();
        movie_.reset();
    }
    movieBuffer_.reset();
}

void PictureBox::setPictureBytes(const QByteArray& bytes)
{
    stopMovie();
    bytes_ = bytes;
    picture_ = QImage();
    if (bytes_.isEmpty()) {
        clear();
        return;
    }
    if (animate_ && !picture::isOurFormat(bytes_)) {
        movieBuffer_ = std::make_unique<QBuffer>();
        movieBuffer_->setData(bytes_);
        movieBuffer_->open(QIODevice::ReadOnly);
        movie_ = std::make_unique<QMovie>(movieBuffer_.get(), QByteArray());
        // A frame count of 0 means the format cannot tell, so it is played too; one frame or
        // invalid data goes on to showStill().
        if (movie_->isValid() && movie_->frameCount() != 1) {
            const QSize natural = QImageReader(movieBuffer_.get()).size();
            // Reading the size moved the buffer's position, and the movie must start from the
            // first byte.
            movieBuffer_->seek(0);
            if (natural.isValid() && (natural.width() > width() || natural.height() > height()))
                movie_->setScaledSize(natural.scaled(size(), Qt::KeepAspectRatio));
            setMovie(movie_.get());
            movie_->start();
            return;
        }
        stopMovie();
    }
    showStill();
}

void PictureBox::showStill()
{
    const PictureHandle handle = loadPicture(bytes_);
    if (handle.isNull()) {
        clear();
        return;
    }
    QPixmap pixmap = QPixmap::fromImage(handle.image());
    const QSize box = contentsRect().size();
    // In a 24 by 24 box a 48 by 24 picture becomes 24 by 12 either way, while a 16 by 16 one grows
    // to 24 by 24 only with fitToBox_.
    if (fitToBox_ || pixmap.width() > box.width() || pixmap.height() > box.height())
        pixmap = pixmap.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    setPixmap(pixmap);
}

void PictureBox::setPicture(const QImage& picture)
{
    stopMovie();
    picture_ = picture;
    setPixmap(QPixmap::fromImage(picture));
}

void PictureBox::setPointerFromBytes(const QByteArray& cursorFile)
{
    const PictureHandle handle = loadPicture(cursorFile);
    if (handle.isNull()) {
        unsetCursor();
        return;
    }
    const QImage& image = handle.image();
    // The hot spot is the image's middle, (16, 16) for 32 by 32.
    setCursor(QCursor(QPixmap::fromImage(image), image.width() / 2, image.height() / 2));
    pointerNumber_ = -1;
}

void PictureBox::setNumberedPointer(int number)
{
    // The number is kept for pointerNumber() alone; whatever it is, the box drops its own cursor.
    pointerNumber_ = number;
    unsetCursor();
}

void PictureBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit leftButtonDown();
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit leftButtonUp();
}

void PictureBox::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    // Scaling starts from the kept bytes, not from the pixmap on show, so shrinking and growing
    // again loses no detail.
    if (!movie_ && !bytes_.isEmpty() && picture_.isNull())
        showStill();
}

StatusBar::StatusBar(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < kParts; ++i) {
        auto* label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setObjectName(QStringLiteral("part%1").arg(i));
        label->setAccessibleName(QStringLiteral("part%1").arg(i));
        if (i < kParts - 1)
            label->setFixedWidth(50);
        // The last part takes what the fixed ones leave: 115 of 365 pixels.
        layout->addWidget(label, i < kParts - 1 ? 0 : 1);
        parts_[size_t(i)] = label;
    }
}

void StatusBar::setPartText(int part, const QString& text)
{
    if (part < 0 || part >= kParts)
        return;
    parts_[size_t(part)]->setText(text);
    parts_[size_t(part)]->setAccessibleDescription(text);
}

QString StatusBar::partText(int part) const
{
    if (part < 0 || part >= kParts)
        return {};
    return parts_[size_t(part)]->text();
}

HotkeyLabel::HotkeyLabel(QWidget* parent) : QLabel(parent) {}

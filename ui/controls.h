// Small controls the windows are built from.
#pragma once

#include "platform/hotkeys.h"

#include <QByteArray>
#include <QImage>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <array>
#include <memory>

class QBuffer;
class QMovie;

// A GUI timer driven by its interval: an interval above 0 runs it, 0 stops it.
class IntervalTimer : public QObject {
    Q_OBJECT
public:
    explicit IntervalTimer(QObject* parent = nullptr);
    void setIntervalMs(int intervalMs);
    int intervalMs() const { return intervalMs_; }

signals:
    void tick();

private:
    QTimer timer_;
    int intervalMs_ = 0;
};

// A picture box: shows the picture given as the bytes of an image file (our
// Picture format or any format the picture loader reads), scaled into the box
// with its aspect kept and never enlarged. With `animate` set, a GIF with
// several frames is played.
class PictureBox : public QLabel {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);
    ~PictureBox() override;

    // An empty byte string clears the box.
    void setPictureBytes(const QByteArray& bytes);
    const QByteArray& pictureBytes() const { return bytes_; }
    // Shows a picture made to fit already, in place of the bytes' own.
    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }
    void setAnimate(bool animate) { animate_ = animate; }
    // A still picture is scaled to fill the box (aspect kept) also when it
    // is smaller than the box; otherwise it is only ever shrunk.
    void setFitToBox(bool fit) { fitToBox_ = fit; }
    QMovie* movie() const { return movie_.get(); }

    // The mouse pointer over the box: from the bytes of a cursor file, or a
    // numbered pointer (0 the default pointer; other numbers name system
    // pointers and fall back to the default one).
    void setPointerFromBytes(const QByteArray& cursorFile);
    void setNumberedPointer(int number);
    int pointerNumber() const { return pointerNumber_; }

signals:
    void leftButtonDown();
    void leftButtonUp();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showStill();
    void stopMovie();

    QByteArray bytes_;
    QImage picture_;
    bool animate_ = false;
    bool fitToBox_ = false;
    int pointerNumber_ = 0;
    std::unique_ptr<QBuffer> movieBuffer_;
    std::unique_ptr<QMovie> movie_;
};

// A status bar of six parts; every part but the last is 50 pixels wide.
// partText() returns exactly what was last written.
class StatusBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kParts = 6;
    explicit StatusBar(QWidget* parent = nullptr);
    void setPartText(int part, const QString& text);
    QString partText(int part) const;
    QLabel* part(int index) const { return parts_.at(size_t(index)); }

private:
    std::array<QLabel*, kParts> parts_{};
};

// The invisible label that receives hot-key notifications.
class HotkeyLabel : public QLabel, public HotkeyReceiver {
    Q_OBJECT
public:
    explicit HotkeyLabel(QWidget* parent = nullptr);
    void notify(int hotkeyId, int extra) override { emit feedback(hotkeyId, extra); }

signals:
    void feedback(int hotkeyId, int extra);
};

// The outline shown around the window that a pick would take: a top-level
// window of ours, frameless, above the others, that lets every mouse event
// through and is shaped so that only a frame around the rectangle shows.
// No behaviour: the pick places it and takes it away.
#pragma once

#include <QRect>
#include <QWidget>

class PickOutline : public QWidget {
    Q_OBJECT
public:
    // The frame's width in desktop pixels, outside the rectangle.
    static constexpr int kThickness = 4;

    // `owner` only owns the window (it is deleted with its owner).
    explicit PickOutline(QWidget* owner = nullptr);

    // Shows the frame around `pixels` (desktop pixels, see
    // platform/qt/screen_mapping.h): it lies wholly outside the rectangle, so
    // a snapshot of the rectangle never holds any of it.
    void surround(const QRect& pixels);
    // The rectangle last surrounded; empty before the first.
    QRect surrounded() const { return surrounded_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect surrounded_;
};

// The recorded area shown while a region or a window is recorded: a thin
// frame just outside the rectangle and, beside it, a small label with the
// seconds recorded so far. Both are top-level windows of their own, above
// the others, never focused and transparent for the pointer, so clicks go
// to whatever lies below. Nothing of them lies over the rectangle, so no
// frame ever holds them. A side that would lie off every screen is simply
// not seen. No behaviour: the recording shows it and takes it away.
#pragma once

#include <QColor>
#include <QObject>
#include <QRect>
#include <QString>
#include <memory>

class QWidget;
class QLabel;

class AreaOutline : public QObject {
    Q_OBJECT
public:
    // The frame's width in desktop pixels, outside the rectangle.
    static constexpr int kThickness = 2;
    static inline const QColor kColour{255, 0, 255};

    // Whether the desktop lets a window be put at a given place; where it
    // does not (a Wayland session) no outline is shown at all.
    static bool placeable();

    // Shows the frame around `pixels` (desktop pixels, see
    // platform/qt/screen_mapping.h) and the label reading `elapsed`. `owner`
    // only owns it (it is deleted with its owner); the windows are its own.
    AreaOutline(const QRect& pixels, const QString& elapsed, QObject* owner = nullptr);
    ~AreaOutline() override;

    void setElapsed(const QString& text);

    // The rectangle surrounded, the frame's window and the label's.
    QRect surrounded() const { return surrounded_; }
    QWidget* frame() const;
    QLabel* label() const;

private:
    void placeLabel();

    QRect surrounded_;
    std::unique_ptr<QWidget> frame_;
    std::unique_ptr<QLabel> label_;
};

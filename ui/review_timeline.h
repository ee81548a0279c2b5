// The review's time line: the recording's frames at their times, the frame
// shown, the trimmed start and end (with handles), the cuts and the span
// selected to cut. It shows what it is given and asks for changes through
// its signals; the review decides whether an edit is accepted.
//
// Keys: Left/Right step one frame, Shift with them selects, Home/End go to
// the first/last frame, "[" and "]" trim at the frame shown, Delete cuts the
// selection, Space plays or pauses, Escape drops the selection.
#pragma once

#include "platform/review_encoding.h"

#include <QWidget>
#include <optional>
#include <vector>

class ReviewTimeline : public QWidget {
    Q_OBJECT
public:
    explicit ReviewTimeline(QWidget* parent = nullptr);

    void setFrames(std::vector<int> delaysCs);
    int frameCount() const { return int(delaysCs_.size()); }
    // The frame shown; set without asking anything.
    void setPosition(int frame);
    int position() const { return position_; }
    void setTrim(int fromCs, int toCs);
    int trimFromCs() const { return trimFromCs_; }
    int trimToCs() const { return trimToCs_; }
    void setCuts(std::vector<gif::TimeSpan> cuts);
    // The frames selected to cut, first and last; none while nothing is.
    std::optional<std::pair<int, int>> selection() const;
    void clearSelection();

    int frameStartCs(int frame) const;
    int frameAtCs(int cs) const;

signals:
    void positionChosen(int frame);
    void trimStartRequested(int cs);
    void trimEndRequested(int cs);
    void cutRequested(int startCs, int endCs);
    void playToggleRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    enum class Drag { None, Select, TrimStart, TrimEnd };

    int durationCs() const;
    int xOfCs(int cs) const;
    int csAtX(int x) const;
    int frameAtX(int x) const;
    // The frame boundary nearest to x, in centiseconds.
    int boundaryAtX(int x) const;
    void choose(int frame, bool extendSelection);

    std::vector<int> delaysCs_;
    int position_ = 0;
    int trimFromCs_ = 0;
    int trimToCs_ = 0;
    std::vector<gif::TimeSpan> cuts_;
    int anchor_ = -1; // where the selection began; -1: none
    int selectionEnd_ = -1;
    Drag drag_ = Drag::None;
    int dragX_ = 0;
};

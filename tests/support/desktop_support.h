// Helpers for the tests that run on a real X desktop (Xvfb + openbox, DISPLAY
// set by ./test): driving it with xdotool, reading it with xwininfo, and
// windows of another process. Waits go through support/waits.h.
#pragma once

#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace desktop {

// Runs a tool to its end; its exit code (-1 when it could not run).
int run(const QString& program, const QStringList& arguments, QString* output = nullptr);
// `xdotool` with these arguments; true on success.
bool xdotool(const QStringList& arguments);

// Whether the screen shows `image` pixel for pixel with its top-left at `at`.
bool screenShows(const QImage& image, QPoint at);
// Moves the pointer and waits until the server has it there.
bool movePointer(QPoint to);
// Waits until the window manager has handled every window request this
// process made before: a small window of ours mapped after them is viewable
// once those are done. For checks that something did *not* appear.
bool settleWindowManager();

// From `xwininfo -id`: the window's absolute place and size including its X
// border; empty if unknown.
QRect xwininfoRect(quint32 window);
// The parent of `window` (from `xwininfo -children`), 0 if unknown.
quint32 parentOf(quint32 window);
// Whether `window` is mapped and viewable.
bool isViewable(quint32 window);

// A window of another process: xmessage with a title, placed at `at`.
class ForeignWindow {
public:
    ForeignWindow(const QString& title, QPoint at);
    ~ForeignWindow();
    // The client window (found by its title); 0 until it is mapped.
    quint32 client() const { return client_; }
    // Its frame window (the top-level below the root).
    quint32 frame() const;

private:
    std::unique_ptr<QProcess> process_;
    quint32 client_ = 0;
};

} // namespace desktop

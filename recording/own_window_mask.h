// Keeps the program's own windows out of the frames while a recording runs.
//
// Every shown top-level window of the program (the main window brought back
// from the tray, the settings, the preview, message boxes, menus, the
// recorded area's outline...) and every widget carrying the property
// kNotRecordedProperty set to true is masked in the frames: where it lies,
// the frame keeps what the screen showed there before it appeared, and
// shows the screen again once it has moved on or closed. Its place is asked
// of the screen service at every frame taken, so a window moved or resized
// is followed. A window already shown when the recording began has no
// earlier picture: it is masked with black. Where the desktop does not say
// where our windows are (Wayland), nothing is masked.
//
// The pictures from before are kept in screen coordinates, so an area that
// follows the pointer finds them wherever it goes. While none of our windows
// is shown, masking costs one test per frame.
#pragma once

#include "platform/picture.h"
#include "platform/types.h"

#include <QImage>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <vector>

class QWidget;
class ScreenService;
struct AppContext;

class OwnWindowMask : public QObject {
public:
    // A widget with this dynamic property true is never recorded, whether
    // or not it is a window of its own; a window with it false is recorded
    // as it is (one that stands for another program's, as a test's).
    static constexpr const char* kNotRecordedProperty = "tamrowNotRecorded";

    // Watches the program's windows from now on; `lastScreen` is the
    // recording's last picture of the screen (the one before a window that
    // appears now), `area` the recorded area: a window with a frame opened
    // over it goes beside it when it fits there (own_window_place.h).
    OwnWindowMask(ScreenService& screen, const Picture& lastScreen, const CaptureRect& area);
    ~OwnWindowMask() override;
    OwnWindowMask(const OwnWindowMask&) = delete;
    OwnWindowMask& operator=(const OwnWindowMask&) = delete;

    // Masks our windows in `frame`, the rectangle `area` (screen
    // coordinates) of `screen`, the picture `snapshot` being taken now;
    // `frame` holds area.width() words per row.
    void cover(const Picture& snapshot, const QImage& screen, const QRect& area, quint32* frame);

    // The screen pixels masked at the last frame.
    const QRegion& masked() const { return drawn_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QWidget* widget);
    void forget(QWidget* widget);
    // Where the windows watched lie now, in screen pixels.
    QRegion regionNow();
    void release();

    ScreenService& screen_;
    const Picture& lastScreen_;
    const CaptureRect& area_;
    // The frame the window manager puts around our windows, as the main
    // window has it.
    QMargins frameMargins_;
    std::vector<QPointer<QWidget>> watched_;
    // The screen as it was before our windows lay on it, for the pixels in
    // drawn_ (screen coordinates; black where no earlier picture was).
    QImage before_;
    QRegion drawn_;
    // Where the windows lay at the last frame: a window moved between that
    // frame's picture and the question where it is stays masked at both.
    QRegion lastPlace_;
    // The picture of the last frame taken while a window was watched: what
    // a window that spreads to new pixels covers there.
    Picture previous_;
};

// From a recording's start to its stop (a start afresh over a running
// recording begins anew).
void startMaskingOwnWindows(AppContext& app);
void stopMaskingOwnWindows(AppContext& app);

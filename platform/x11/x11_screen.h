// The screen services on X11: the root window's pixels (black where no
// monitor shows them), the primary monitor's place, the pointer, top-level
// windows, opacity of our own windows and pointer capture. Screen
// coordinates are root coordinates.
#pragma once

#include "platform/qt/qt_keyboard_focus.h"
#include "platform/qt/qt_mouse_capture.h"
#include "platform/screen.h"
#include "platform/qt/snapshot_pool.h"
#include "platform/x11/root_capture.h"

#include <QElapsedTimer>
#include <QRect>
#include <QSet>
#include <QVector>
#include <QWidget>
#include <xcb/xcb.h>

class X11Screen : public ScreenService {
public:
    // `connection` is Qt's; the service uses it on the GUI thread only.
    explicit X11Screen(xcb_connection_t* connection);

    int screenWidth() override;
    int screenHeight() override;
    CaptureRect primaryRect() override;
    CaptureRect desktopRect() override;
    int mouseX() override;
    int mouseY() override;
    Picture snapshotScreen() override;
    void prepareSnapshots() override;
    Picture snapshotRect(const CaptureRect& rect, int option) override;
    WindowHandle windowUnderMouse() override;
    bool getWindowRect(WindowHandle window, CaptureRect& rect) override;
    // The server's own answer, frame included: where the frame is now, not
    // where Qt last heard it was.
    bool ownWindowRect(WindowHandle window, CaptureRect& rect) override { return getWindowRect(window, rect); }
    bool setWindowAlpha(WindowHandle window, int alpha) override;
    bool captureMouse(WindowHandle window) override;
    bool releaseMouse() override;
    bool captureKeyboard(WindowHandle window) override { return keyboard_.capture(window); }
    bool releaseKeyboard() override { return keyboard_.release(); }

    // Whether snapshots go through a shared-memory segment (else GetImage).
    bool usesSharedMemory() const { return capture_.usesSharedMemory(); }

private:
    struct Layout {
        QRect root;
        QRect primary;           // the whole root when no monitor is primary
        QVector<QRect> monitors; // every lit monitor; the root when RandR is missing
    };
    // The monitors in root coordinates; `fresh` asks the server again instead
    // of using the answer of the last second.
    const Layout& layout(bool fresh = false);
    Layout queryLayout();
    QRect primary(bool fresh = false) { return layout(fresh).primary; }
    QPoint pointer();
    // Paints black the part of `area` (root coordinates, its pixels at
    // `pixels`) that no monitor shows.
    void blackOutsideMonitors(quint32* pixels, qsizetype strideBytes, const QRect& area);
    QSet<xcb_window_t> ownWindows() const;
    // Pixels of `area` (root coordinates, inside the root) read into that
    // segment, or null.
    const quint32* grab(const QRect& area, int slot, qsizetype& strideBytes);
    void fitCapture(const QRect& screen);

    xcb_connection_t* connection_;
    xcb_window_t root_;
    x11::RootCapture capture_;
    SnapshotPool pool_;
    QSize captureSize_;
    int lastScreenSlot_ = -1; // the segment holding the last whole screen, or -1
    Layout layout_;
    QElapsedTimer layoutAge_;
    QtMouseCapture mouseCapture_;
    QtKeyboardFocus keyboard_;
};

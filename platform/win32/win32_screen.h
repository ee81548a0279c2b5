// Screen services on Windows: GDI snapshots of the primary monitor (pixels
// are physical: the program's manifest makes it per-monitor DPI aware), the
// window under the pointer, opacity through Qt's layered windows.
#pragma once

#include "platform/qt/qt_keyboard_focus.h"
#include "platform/qt/qt_mouse_capture.h"
#include "platform/screen.h"

#include <QWidget>

class Win32Screen : public ScreenService {
public:
    Win32Screen();
    ~Win32Screen() override;
    Win32Screen(const Win32Screen&) = delete;
    Win32Screen& operator=(const Win32Screen&) = delete;

    int screenWidth() override;
    int screenHeight() override;
    int mouseX() override;
    int mouseY() override;
    Picture snapshotScreen() override;
    Picture snapshotRect(const CaptureRect& rect, int option) override;
    // The topmost visible top-level window under the pointer that belongs to
    // another process.
    WindowHandle windowUnderMouse() override;
    bool getWindowRect(WindowHandle window, CaptureRect& rect) override;
    // The frame as the desktop draws it, in physical pixels: without the
    // invisible resize borders a framed window has around it (which show
    // what lies beneath). The outer rectangle where the desktop does not say.
    bool ownWindowRect(WindowHandle window, CaptureRect& rect) override;
    bool setWindowAlpha(WindowHandle window, int alpha) override;
    // Once the window is hidden, waits (off the GUI thread) for the desktop
    // to compose the screen without it.
    void awaitWindowGone(WindowHandle window, std::function<void()> gone) override;
    bool captureMouse(WindowHandle window) override;
    bool releaseMouse() override;
    bool captureKeyboard(WindowHandle window) override { return keyboard_.capture(window); }
    bool releaseKeyboard() override { return keyboard_.release(); }

private:
    QtMouseCapture mouseCapture_;
    QtKeyboardFocus keyboard_;
};

// Screen services through Qt alone, for a program that runs without an X11
// connection (Qt's offscreen platform, Wayland): snapshots from Qt's screen
// grab (black where it gives nothing); no window lookup, no opacity, no
// pointer capture; the keyboard through Qt's focus.
#pragma once

#include "platform/qt/qt_keyboard_focus.h"
#include "platform/screen.h"

class QtScreen : public ScreenService {
public:
    int screenWidth() override;
    int screenHeight() override;
    int mouseX() override;
    int mouseY() override;
    Picture snapshotScreen() override;
    Picture snapshotRect(const CaptureRect& rect, int option) override;
    WindowHandle windowUnderMouse() override { return 0; }
    bool getWindowRect(WindowHandle, CaptureRect&) override { return false; }
    bool setWindowAlpha(WindowHandle, int) override { return false; }
    bool captureMouse(WindowHandle) override { return false; }
    bool releaseMouse() override { return false; }
    bool captureKeyboard(WindowHandle window) override { return keyboard_.capture(window); }
    bool releaseKeyboard() override { return keyboard_.release(); }

private:
    QtKeyboardFocus keyboard_;
};

// Screen services: what the recorder asks of the screen and of windows.
#pragma once

#include "platform/frame_source.h"
#include "platform/picture.h"
#include "platform/types.h"

#include <QString>

#include <functional>
#include <memory>

// Screen coordinates are the desktop's physical pixels (on X11 the root
// window's), origin at the desktop's top-left, whatever Qt's scaling: every
// monitor lies in them at its place. platform/qt/screen_mapping.h maps Qt's
// logical coordinates to them.
class ScreenService {
public:
    virtual ~ScreenService() = default;

    // Size of the primary screen in pixels.
    virtual int screenWidth() = 0;
    virtual int screenHeight() = 0;
    // The primary screen in screen coordinates.
    virtual CaptureRect primaryRect() { return CaptureRect{0, 0, screenWidth(), screenHeight()}; }
    // The whole desktop, every monitor: what snapshotScreen shows.
    virtual CaptureRect desktopRect() { return primaryRect(); }

    // Pointer position in screen coordinates.
    virtual int mouseX() = 0;
    virtual int mouseY() = 0;

    // The whole desktop (desktopRect), without the pointer; black where no
    // monitor shows it.
    virtual Picture snapshotScreen() = 0;
    // Gets everything whole-screen snapshots use ready (memory made and
    // touched), so that the first snapshots of a recording cost no more
    // than the later ones. Hands out nothing; the next snapshot is taken
    // afresh.
    virtual void prepareSnapshots() {}
    // The pictures of the whole desktop for a recording that starts with
    // `area` as its capture area (it may move during the recording when it
    // follows the pointer); destroyed at the recording's stop. Never null: a
    // screen that cannot give pictures gives a source whose first update is
    // Ended. By default the desktop is polled: prepareSnapshots now, then
    // snapshotScreen on every tick. A screen that pushes its pictures gives
    // them as they come (platform/qt/frame_mailbox.h).
    virtual std::unique_ptr<FrameSource> openFrames(const CaptureRect& area);
    // Why a recording would get no pictures at all, in the program's words
    // (shown to the user); empty when it may start. A screen reached through
    // the desktop (a portal) says so when the desktop offers no way to it.
    virtual QString framesUnavailable() { return {}; }
    // Gets snapshotScreen ready to show the screen for a region dragged
    // over a frozen picture of it, then calls `ready` on the GUI thread
    // (perhaps at once): with an empty text once it shows the screen, or
    // with why no picture comes, in the program's words. A screen that is
    // always readable answers at once; one reached through the desktop asks
    // it for its pictures here (which may ask the user) and answers with the
    // first of them.
    virtual void awaitScreenPicture(std::function<void(const QString& failure)> ready) { ready({}); }
    // A desktop that picks the window to record itself (its portal's
    // dialog) rather than letting the program find it under the pointer:
    // asks it for one, then calls `done` on the GUI thread with the window's
    // area as this screen shows it from then on (the window alone, from the
    // top left), or with why none came; never from inside this call. False,
    // and `done` never called, where windows are found under the pointer.
    virtual bool askDesktopForWindow(std::function<void(const CaptureRect& area, const QString& failure)> done)
    {
        (void)done;
        return false;
    }
    // The monitor is what the screen shows again, after a window the
    // desktop picked (a full-screen or region choice).
    virtual void showMonitor() {}
    // The screen inside `rect`; black where the rectangle lies beyond every
    // monitor. `option` is always 2 (the whole rectangle, as it is on screen).
    virtual Picture snapshotRect(const CaptureRect& rect, int option) = 0;

    // The top-level client window under the pointer, never one of ours; 0 if none.
    virtual WindowHandle windowUnderMouse() = 0;
    // Why windows cannot be picked on this screen (shown as the window
    // choice's tool tip, the choice disabled); empty when they can.
    virtual QString windowPickUnavailable() { return {}; }
    // `changed` runs on the GUI thread whenever what windowPickUnavailable or
    // regionDragUnavailable says changes after start-up (a desktop that
    // answers late); a screen whose limits are fixed never calls it.
    virtual void onLimitsChanged(std::function<void()> changed) { (void)changed; }
    // Why a region cannot be dragged over the screen (the overlay would not
    // show the screen beneath it); empty when it can. The region may still
    // be given as numbers.
    virtual QString regionDragUnavailable() { return {}; }
    // The window's outer rectangle (frame included) in screen coordinates,
    // right and bottom exclusive. False (rect untouched) when unknown.
    virtual bool getWindowRect(WindowHandle window, CaptureRect& rect) = 0;
    // Where one of the program's own shown top-level windows lies, frame
    // included, in screen coordinates, right and bottom exclusive; for
    // keeping our windows out of the frames. False (rect untouched) when
    // unknown, and always where the desktop does not tell a program where
    // its windows are (Wayland). By default Qt's frame geometry, mapped
    // per screen and rounded outwards.
    virtual bool ownWindowRect(WindowHandle window, CaptureRect& rect);

    // Opacity on the 0..255 scale. A window at 0 or 1 never shows in our own
    // snapshots; a partly opaque one looks translucent. Only the program's
    // own windows; give a partial opacity before the window is first shown
    // (see platform/qt/window_opacity.h).
    virtual bool setWindowAlpha(WindowHandle window, int alpha) = 0;

    // Calls `gone` on the GUI thread (perhaps at once) once `window`, one of
    // ours that was just hidden, is off the screen: a snapshot taken from
    // then on does not hold it. A screen whose windows leave it as soon as
    // they are hidden answers at once.
    virtual void awaitWindowGone(WindowHandle window, std::function<void()> gone)
    {
        (void)window;
        gone();
    }

    // All mouse input goes to `window` until released.
    virtual bool captureMouse(WindowHandle window) = 0;
    virtual bool releaseMouse() = 0;

    // Key presses go to `window` (one of ours, shown) until released, also
    // while the mouse is captured: a selection in progress watches them for
    // Esc. The platform's global hot keys keep working meanwhile. False for
    // a handle that is not a shown window of ours.
    virtual bool captureKeyboard(WindowHandle window) = 0;
    // False when nothing was captured.
    virtual bool releaseKeyboard() = 0;
};

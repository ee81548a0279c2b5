// What handlers ask of the main window, said as what they mean rather than
// which control holds it. A handler that needs no more than this includes
// this header, not the window's layout (ui/main_window.h).
#pragma once

#include "platform/picture.h"

#include <QString>

// How the capture area is chosen: the three radio buttons.
enum class AreaMode { FullScreen, Window, Region };

class MainWindowIntents {
public:
    // The status text: part 5 of the status bar. A failure's reason in the
    // tool tip goes with the next status text, which no longer shows that
    // failure; any other tool tip (a saved file's path) stays.
    virtual void setStatusText(const QString& text) = 0;
    virtual QString statusText() const = 0;
    // The tool tip of the status text's part.
    virtual void setStatusToolTip(const QString& tip) = 0;
    virtual QString statusToolTip() const = 0;
    // The status text of a failure, with its reason as the tool tip.
    virtual void setStatusFailure(const QString& text, const QString& reason) = 0;

    // The recording's counters in the status bar.
    virtual void showFrameCount(int frames) = 0;
    virtual void showElapsedSeconds(int seconds) = 0;

    // Whether the capture area follows the mouse while recording.
    virtual bool followsMouse() const = 0;
    // The frame interval in milliseconds as typed (not checked).
    virtual QString frameIntervalText() const = 0;
    // While a recording runs only Stop is offered (and the menu's pause,
    // saying "暂停"); otherwise Start, Preview and Save are: the buttons
    // enabled or disabled, then their popup-menu items shown or hidden.
    virtual void setRecordingControlsEnabled(bool recording) = 0;
    // The pause item of the popup menu (offered while a recording runs) says
    // "继续" while paused, "暂停" otherwise.
    virtual void showPaused(bool paused) = 0;
    // Offers Start (the button and its menu item), as a chosen area does.
    virtual void offerStart() = 0;

    // Whether that area mode is checked; setting one checks its button as a
    // click would, without running the click's handler.
    virtual bool areaModeIs(AreaMode mode) const = 0;
    virtual void setAreaMode(AreaMode mode) = 0;
    // The follow-mouse box can be ticked (only for a region).
    virtual void setFollowMouseOffered(bool offered) = 0;
    // The capture area's snapshot in the window.
    virtual void showThumbnail(const Picture& picture) = 0;

    // Shows the window at its normal place; brings it to the front.
    virtual void showAtNormalPlace() = 0;
    virtual void bringToFront() = 0;

protected:
    virtual ~MainWindowIntents() = default;
};

// FrameSource: the screen's pictures for one recording, as they come.
//
// A recording opens one at its start (ScreenService::openFrames) and destroys
// it at its stop. Its tick asks it for the newest picture and adds a frame
// when the picture or the pointer changed. A screen that is polled takes a
// snapshot on each tick; a screen that pushes its pictures hands the newest
// one over from its own thread and says "unchanged" while none came, so a
// still screen costs the tick neither a capture nor a comparison.
#pragma once

#include "platform/picture.h"

#include <QString>

// What a frame source has for the tick.
struct FrameUpdate {
    enum class Kind {
        NewPicture, // `picture` is the screen now; it may equal the last one
        Unchanged,  // the screen shows what the last picture taken showed
        Ended,      // no picture comes again; `reason` says why, in the system's words
    };
    Kind kind = Kind::Unchanged;
    // The whole desktop in screen coordinates, as ScreenService::snapshotScreen
    // shows it, without the pointer. Its size may change during a recording
    // (a monitor's resolution changed): the recorder cuts its area out of
    // whatever size comes, black where the picture does not reach.
    Picture picture;
    QString reason;

    static FrameUpdate of(Picture picture) { return {Kind::NewPicture, std::move(picture), {}}; }
    static FrameUpdate unchanged() { return {}; }
    static FrameUpdate ended(QString reason) { return {Kind::Ended, {}, std::move(reason)}; }
};

class FrameSource {
public:
    virtual ~FrameSource() = default;
    FrameSource() = default;
    FrameSource(const FrameSource&) = delete;
    FrameSource& operator=(const FrameSource&) = delete;

    // Called by the tick on the GUI thread; never waits for a picture to come.
    virtual FrameUpdate latest() = 0;
    // True while the source has given neither a picture nor its end: a
    // screen that first asks the desktop for its pictures (which may ask
    // the user) is still waiting for the answer. Any thread.
    virtual bool starting() const { return false; }
};

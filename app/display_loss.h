// The connection to the desktop breaking mid-run (the compositor or the X
// server went away). Qt's platform plugin says so in a message and ends the
// process right after it, before any code of ours runs again: the message is
// the one moment left to keep the recording.
#pragma once

#include <QString>
#include <QtGlobal>

struct AppContext;

// Whether Qt's message says the display connection was lost for good.
bool isDisplayConnectionLoss(const QString& message);

// For its lifetime, a message handler in front of the one installed before
// it: every message goes on to that one; the first display-connection loss
// then writes the unsaved recording (output/recording_rescue.h) on the GUI
// thread. Once only: a further loss, or a message from inside the write,
// just goes on. A loss told on another thread (Qt's Wayland plugin reads the
// connection on a thread of its own) is held there until the GUI thread has
// written the recording.
class DisplayLossRescue {
public:
    explicit DisplayLossRescue(AppContext& app);
    ~DisplayLossRescue();
    DisplayLossRescue(const DisplayLossRescue&) = delete;
    DisplayLossRescue& operator=(const DisplayLossRescue&) = delete;

private:
    QtMessageHandler previous_;
};

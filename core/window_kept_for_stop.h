// Whether a running recording keeps the main window shown: with neither the
// tray icon nor the stop key, its Stop button is the only way to stop it.
#pragma once

class WindowKeptForStop {
public:
    bool kept() const { return kept_; }

    // At the start: kept when the stop cannot be reached otherwise.
    void startWith(bool stopReachable) { kept_ = !stopReachable; }

    // The reach changed during the recording (the tray or the stop key came
    // or went). Keep: the window must be shown now; Release: it may go
    // back to what the recording says; None: nothing changes.
    enum class Change { None, Keep, Release };
    Change reconsider(bool stopReachable);

private:
    bool kept_ = false;
};

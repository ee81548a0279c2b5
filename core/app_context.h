// What every handler works on: the program state, the platform services, the
// main window and the windows loaded on demand.
#pragma once

#include "core/preview_place.h"
#include "core/recorder_state.h"
#include "core/review_edits.h"
#include "core/selection_before.h"
#include "platform/platform.h"
#include "ui/main_window_intents.h"
#include "ui/secondary_windows.h"

#include <functional>
#include <memory>

class MainWindow;
class OwnWindowMask;

struct AppContext {
    AppContext(RecorderState& recorderState, Platform services, MainWindow& mainWindow);

    RecorderState& state;
    Platform platform;
    MainWindow& main;
    // The same window as its handlers ask of it: what they mean, not which
    // control holds it. A handler that needs only this includes
    // ui/main_window_intents.h instead of the window's layout.
    MainWindowIntents& mainIntents;

    // The windows loaded on demand; null while not loaded. Destroying one
    // clears its pointer at once (the widget itself goes at the next turn of
    // the event loop, so a handler may destroy the window it runs in).
    SelectionOverlay* overlay = nullptr;
    SettingsWindow* settings = nullptr;
    PreviewWindow* preview = nullptr;
    // The frame around the window that a pick would take, while it runs.
    PickOutline* pickOutline = nullptr;
    // The outline of the area being recorded, while a recording runs.
    AreaOutline* areaOutline = nullptr;
    // Keeps our own windows out of the frames, while a recording runs
    // (recording/own_window_mask.h); goes with the context at the latest.
    std::shared_ptr<OwnWindowMask> ownWindowMask;
    // The countdown before a recording, while it shows.
    CountdownWindow* countdownWindow = nullptr;

    // The selection in progress and what it found when it began.
    SelectionBefore selectionBefore;

    // The preview's folder and what in it is no longer the preview's.
    PreviewPlace previewPlace;

    // The review's edits of the last recording, kept while its window is
    // closed, and what the review asks of the encoder library (tests give
    // fakes).
    ReviewEdits reviewEdits;
    ReviewEncoding reviewEncoding = libraryReviewEncoding();

    // The folder of the last file saved in this run, and that file; empty
    // before the first.
    QString lastSaveFolder;
    QString lastSavedFile;

    // What the tray icon's tip reads.
    QString trayTip = QStringLiteral("Tamrow");

    // Ends the program (the exit clean-up then runs once, exit code 0).
    std::function<void()> endProgram;

    // The system asked the program to end (app/termination.h).
    bool terminationRequested = false;

    // The save command, as the start's unsaved question offers it. Set by
    // the wiring, so that recording does not depend on output.
    std::function<void()> saveCommand;
    // Ends a selection in progress, as a start does first: run again when a
    // countdown ends, in case one began meanwhile. Set by the wiring.
    std::function<void()> endSelection;

    // The hot keys given back while a key field takes a combination, and
    // registered anew on the keys in effect. Set by the wiring, so that the
    // settings do not depend on the program's registration.
    std::function<void()> suspendHotkeys;
    std::function<void()> reapplyHotkeys;

    // Called once the preview window is up, while it plays (a preview given
    // from the command line is answered then); unset, nothing is called.
    std::function<void()> previewShown;
};

// What a selection in progress found when it began, so that calling it off
// (Esc, or a right click on the overlay) leaves everything as it was.
#pragma once

#include "core/selection_state.h"

#include <QObject>
#include <QString>

struct SelectionBefore {
    // The selection in progress: none, a region on the overlay, a window
    // pick under the pointer, a window the desktop picks.
    enum class Way { None, Region, Pick, DesktopPick };
    Way way = Way::None;

    // The whole selection state, and what the main window showed of it.
    SelectionState selection;
    QString statusText;
    int pickerPointer = 0;

    // A pick was called off while its button was still held, or the press
    // asked the desktop for the window: the picker's release that follows
    // ends nothing.
    bool pickCalledOff = false;

    // Counts the waits for the screen (its picture for a region, a window
    // the desktop picks), so that the answer to one called off does nothing.
    quint64 screenWait = 0;

    // Watches for Esc while the selection runs (owned by the main window).
    QObject* escapeWatch = nullptr;
};

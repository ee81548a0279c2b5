// What a selection in progress found when it began, so that calling it off
// (Esc, or a right click on the overlay) leaves everything as it was.
#pragma once

#include "platform/picture.h"
#include "platform/types.h"

#include <QObject>
#include <QString>

struct SelectionBefore {
    // The selection in progress: none, a region on the overlay, a window pick.
    enum class Way { None, Region, Pick };
    Way way = Way::None;

    CaptureRect captureRect;
    CaptureRect thumbnailRect;
    Picture thumbnailPicture;
    WindowHandle hoveredWindow = 0;
    WindowHandle lastHoveredWindow = 0;
    QString statusText;
    int regionStatusPending = 0;
    int pickerPointer = 0;

    // A pick was called off while its button was still held: the picker's
    // release that follows ends nothing.
    bool pickCalledOff = false;

    // Counts the region button's waits for the screen's picture, so that
    // the answer to one called off opens nothing.
    quint64 regionWait = 0;

    // Watches for Esc while the selection runs (owned by the main window).
    QObject* escapeWatch = nullptr;
};

// The one record of program state, shared by every handler. Fields keep
// their declared order, the selection's in SelectionState, the
// watermark font's in WatermarkFont and the automatic stop's in AutoStop; every handler runs
// on the GUI thread, so nothing here is locked.
#pragma once

#include "core/auto_stop.h"
#include "core/frame_pacer.h"
#include "core/hotkey_keys.h"
#include "core/recording_holds.h"
#include "core/selection_state.h"
#include "core/watermark_font.h"
#include "core/watermark_image_cache.h"
#include "platform/frame_source.h"
#include "platform/gif_encoder.h"
#include "platform/picture.h"
#include "platform/types.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>

struct RecorderState : SelectionState, WatermarkFont, AutoStop {
    // Start, stop, preview, save and settings (F1..F5 by default), then About
    // (Alt+A), as the hot-key service returned them.
    std::array<std::int32_t, 5> hotkeyIds{};
    std::int32_t aboutHotkeyId = 0;
    // The keys the commands are bound to (the settings file's or the
    // defaults above) and how their registrations went.
    HotkeyKeys hotkeyKeys;
    std::int32_t hasUnsavedRecording = 0;
    std::unique_ptr<GifEncoder> gif;
    std::int32_t previewShowing = 0;
    std::int32_t areaWidth = 0;
    std::int32_t areaHeight = 0;
    GifInfo gifInfo;
    std::int32_t frameCount = 0;
    QByteArray lastScreen;
    std::int32_t startSecond = 0;
    std::int32_t textWatermarkOn = 0;
    std::int32_t imageWatermarkOn = 0;
    QString watermarkImagePath;
    QString watermarkPosition;
    QString watermarkText;
    std::int32_t lastMouseX = 0;
    std::int32_t lastMouseY = 0;
    FrameInfo frameInfo;
    std::int32_t elapsedSeconds = 0;

    // Monotonic start of the recording in ms: the elapsed seconds and the
    // time limit are measured on it, so a wall clock passing the full hour
    // (or being set) cannot make them jump.
    qint64 startMonotonicMs = 0;

    // The newest frame, held until its time on the screen is known
    // (recording/held_frame.h): the hundredth since the start from which it
    // shows, the one up to which its time went to the encoder, and 1 once
    // some of it did.
    Picture heldFrame;
    std::int64_t heldStartCs = 0;
    std::int64_t heldFromCs = 0;
    std::int32_t heldHandedOver = 0;
    // 1 once a tick since the last frame taken did not look at the screen
    // (the encoder had no room, or a write froze the frames): the stop then
    // looks, so that the recording ends with the screen's last picture.
    std::int32_t pictureMissed = 0;
    // How far apart frames are taken while the encoder cannot follow.
    FramePacer pacer;
    // Above 0 while a preview or save writes the frames taken so far: ticks
    // take no new ones meanwhile (recording/held_frame.h).
    std::int32_t framesFrozen = 0;
    // 1 from the moment a stop begins until it has said how the recording
    // ended: the window is drawn in between, and a command waiting for the
    // recording answers only with the final word.
    std::int32_t recordingEnding = 0;

    // The image watermark as last decoded (kept only while frames are taken).
    WatermarkImageCache watermarkImage;

    // The RecordingHold objects alive (core/recording_hold.h) and the status
    // text that the first refusal during the hold replaced.
    RecordingHolds holds;

    // 1 while a recording keeps the main window shown, since neither the
    // tray icon nor the stop key could stop it with the window hidden.
    std::int32_t keepsWindowForStop = 0;

    // The screen's pictures while a recording runs: opened at its start,
    // closed at its stop.
    std::unique_ptr<FrameSource> frames;
};

// Creates the state with its initial values and the given encoder (the
// real one in the program, a spy in tests).
std::unique_ptr<RecorderState> initRecorderState(std::unique_ptr<GifEncoder> encoder);
// Releases everything the state owns.
void releaseRecorderState(std::unique_ptr<RecorderState>& state);

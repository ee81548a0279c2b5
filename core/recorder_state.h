// The one record of program state, shared by every handler. Fields keep
// their declared order, the selection's in SelectionState, the
// watermark font's in WatermarkFont and the automatic stop's in AutoStop; every handler runs
// on the GUI thread, so nothing here is locked.
#pragma once

#include "core/auto_stop.h"
#include "core/frame_gate.h"
#include "core/countdown.h"
#include "core/frame_pacer.h"
#include "core/held_frame.h"
#include "core/hotkey_keys.h"
#include "core/recording_clock.h"
#include "core/recording_ending.h"
#include "core/recording_holds.h"
#include "core/selection_state.h"
#include "core/watermark_font.h"
#include "core/watermark_image_cache.h"
#include "core/window_kept_for_stop.h"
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
    // (Alt+A) and pause (Ctrl+F2), as the hot-key service returned them.
    std::array<std::int32_t, 5> hotkeyIds{};
    std::int32_t aboutHotkeyId = 0;
    std::int32_t pauseHotkeyId = 0;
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

    // The recording's time, without its pauses.
    RecordingClock clock;

    // The newest frame, held until its time on the screen is known.
    HeldFrame held;
    // Whether the ticks take frames, and whether one let a picture go.
    FrameGate gate;
    // How far apart frames are taken while the encoder cannot follow.
    FramePacer pacer;
    // A stop under way, until it has said how the recording ended.
    RecordingEnding ending;

    // The image watermark as last decoded (kept only while frames are taken).
    WatermarkImageCache watermarkImage;

    // The RecordingHold objects alive (core/recording_hold.h) and the status
    // text that the first refusal during the hold replaced.
    RecordingHolds holds;

    // Whether a recording keeps the main window shown for its Stop button.
    WindowKeptForStop windowKept;

    // The screen's pictures while a recording runs: opened at its start,
    // closed at its stop.
    std::unique_ptr<FrameSource> frames;

    // The countdown before a recording: its length in seconds and, while
    // one runs, where it stands.
    Countdown countdown;
};

// Creates the state with its initial values and the given encoder (the
// real one in the program, a spy in tests).
std::unique_ptr<RecorderState> initRecorderState(std::unique_ptr<GifEncoder> encoder);
// Releases everything the state owns.
void releaseRecorderState(std::unique_ptr<RecorderState>& state);

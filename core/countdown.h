// The countdown before a recording: how many seconds it counts (a setting,
// 0 for none) and, while it runs, when it ends and what it holds. The
// recording itself starts only when the count is over.
#pragma once

#include <QString>
#include <QtGlobal>
#include <cstdint>

struct Countdown {
    static constexpr int kMaxSeconds = 10;

    // The setting: 0 (the recording starts at once) to kMaxSeconds.
    std::int32_t seconds = 0;
    // Kept within 0..kMaxSeconds.
    void setSeconds(int value);
    // As the settings file holds it: a number within the range is taken, any
    // other text (none, garbage, a number out of the range) gives 0.
    void setSecondsText(const QString& text);
    QString secondsText() const { return QString::number(seconds); }

    // Where a countdown stands: none, counting, or over and waiting until
    // its window is off the screen before the recording starts.
    enum class Phase { Idle, Counting, Hiding };
    Phase phase = Phase::Idle;
    // The monotonic time (ms) at which the count reaches 0.
    qint64 endMs = 0;
    // The frame interval of the start that began it, for the recording.
    std::int32_t intervalMs = 0;
    // The Esc key taken for the countdown's cancel (0 while none is).
    std::int32_t escHotkeyId = 0;
    // Counts the countdowns begun, so that a wait for the window of one that
    // was cancelled does not start the recording of a later one.
    std::uint32_t generation = 0;

    bool runs() const { return phase != Phase::Idle; }
    // Seconds still to count at `nowMs`, rounded up: the number shown.
    int remainingSeconds(qint64 nowMs) const;
};

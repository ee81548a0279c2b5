// A program on the fake platform with a capture area chosen, ready to
// record; ticks are run by calling the handler as the timer does, one frame
// interval apart on the fake clock.
#pragma once

#include "recording/frame_tick.h"
#include "recording/recording_control.h"
#include "support/app_fixture.h"

#include <QImage>

class RecordingFixture : public AppFixture {
protected:
    void selectArea(int left, int top, int right, int bottom)
    {
        s().captureRect = CaptureRect{left, top, right, bottom};
    }
    void setIntervalMs(const QString& text) { w().编辑框_帧间隔->setText(text); }
    void start() { startRecording(*app); }
    void stop() { stopRecording(*app); }
    void tick()
    {
        fake.clock.monotonic += frameIntervalMs(w());
        onRecordingTick(*app);
    }
    // A tick at the moment the test set the clock to.
    void tickNow() { onRecordingTick(*app); }
    bool recording() const { return main->时钟_录制->intervalMs() > 0; }
    // Moves the pointer one pixel to the right, so the next tick is a change.
    void nudgePointer() { ++fake.screen.pointerX; }

    std::vector<int> delays() const
    {
        std::vector<int> out;
        for (const auto& f : spy->frames)
            out.push_back(f.info.delay);
        return out;
    }
    // The frames taken so far: those handed to the encoder, then the newest,
    // which is held until its time on the screen ends.
    std::vector<Picture> takenFrames() const
    {
        std::vector<Picture> out;
        for (const auto& f : spy->frames)
            out.push_back(f.picture);
        if (!state->held.isEmpty())
            out.push_back(state->held.picture());
        return out;
    }
    QImage frameImage(size_t index) const { return picture::view(takenFrames().at(index)); }
};

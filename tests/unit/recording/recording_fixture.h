// A program on the fake platform with a capture area chosen, ready to
// record; ticks are run by calling the handler as the timer does.
#pragma once

#include "recording/frame_tick.h"
#include "recording/recording_control.h"
#include "support/app_fixture.h"

#include <QImage>

class RecordingFixture : public AppFixture {
protected:
    void selectArea(int left, int top, int right, int bottom) { s().captureRect = CaptureRect{left, top, right, bottom}; }
    void setIntervalMs(const QString& text) { w().编辑框_帧间隔->setText(text); }
    void start() { startRecording(*app); }
    void stop() { stopRecording(*app); }
    void tick() { onRecordingTick(*app); }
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
    QImage frameImage(size_t index) const { return picture::view(spy->frames.at(index).picture); }
};

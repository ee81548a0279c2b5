// A stop under way: from the moment it begins until it has said how the
// recording ended. The window is drawn in between, and a command waiting for
// the recording answers only with the final word.
#pragma once

class RecordingEnding {
public:
    bool underWay() const { return underWay_; }

    // For its lifetime, the stop is under way.
    class Scope {
    public:
        explicit Scope(RecordingEnding& ending) : ending_(ending) { ending_.underWay_ = true; }
        ~Scope() { ending_.underWay_ = false; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        RecordingEnding& ending_;
    };

private:
    bool underWay_ = false;
};

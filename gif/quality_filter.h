// QualityFilter: the quality steps of a review's edit, as changes to the
// frames before they reach the encoder, which then writes them exactly:
// fewer colours (each channel rounded to fewer levels: smaller colour
// tables, longer LZW strings, fewer pixels that differ from the frame
// before), and at the last step longer runs along the rows (a pixel close
// to the run on its left takes its colour, so the LZW coder matches the
// run as one string: the lossy matching done ahead of the coder).
#pragma once

#include <QImage>

#include <array>
#include <cstdint>

namespace gif {

struct QualityStep {
    int levelStep = 1;    // each channel rounded to a multiple of this (1: as is)
    int runTolerance = 0; // largest channel difference a row's run takes in
};

// The step's settings, for 0 .. kQualitySteps - 1 (0 changes nothing).
QualityStep qualityStep(int quality);

class QualityFilter {
public:
    explicit QualityFilter(const QualityStep& step);
    // The frame as the step writes it (RGB32, the same size).
    QImage apply(const QImage& frame) const;

private:
    QualityStep step_;
    std::array<std::uint8_t, 256> level_{};
};

} // namespace gif

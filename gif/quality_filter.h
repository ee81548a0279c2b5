// QualityFilter: the quality steps of a review's edit, as changes to the
// frames before they reach the encoder, which then writes them exactly:
// fewer colours (each channel rounded to fewer levels), longer runs along
// the rows (a pixel close to the run on its left takes its colour, which
// the LZW coder then matches as one string), and a pixel that changed only
// a little since the last frame keeps what it showed (fewer changed pixels
// to write, and none of the flicker of noise).
#pragma once

#include "gif/raw_frame.h"

#include <QImage>

#include <vector>

namespace gif {

struct QualityStep {
    int levelStep = 1;     // each channel rounded to a multiple of this (1: as is)
    int runTolerance = 0;  // largest channel difference a row's run takes in
    int holdTolerance = 0; // largest channel difference a still pixel may drift
};

// The step's settings, for 0 .. kQualitySteps - 1 (0 changes nothing).
QualityStep qualityStep(int quality);

class QualityFilter {
public:
    explicit QualityFilter(const QualityStep& step) : step_(step) {}
    // The frame as the step writes it (RGB32, the same size).
    QImage apply(const QImage& frame);

private:
    QualityStep step_;
    QImage previous_;
};

} // namespace gif

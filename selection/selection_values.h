// Fixed values of the selection.
#pragma once

namespace selection {

// Opacities handed to setWindowAlpha (0..255; 0 and 1 keep the overlay out
// of snapshots).
constexpr int kAlphaTranslucent = 100;   // at set-up and while a region is dragged
constexpr int kAlphaHidden = 0;          // full screen, before the snapshot
constexpr int kAlphaAllButInvisible = 1; // during a pick, and after a release

constexpr int kPollIntervalMs = 100;   // both timers of a window pick
constexpr int kRubberBandColour = 255; // pure red, 0x00BBGGRR
constexpr int kSnapshotOption = 2;
constexpr int kPickerPointerAfterPick = 14;

} // namespace selection

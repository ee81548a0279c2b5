// The newest frame of a recording, held back from the encoder until its time
// on the screen is known (recording/held_frame.h hands it over): the picture,
// the hundredth since the start from which it shows, the one up to which its
// time went to the encoder so far, and whether some of it did.
#pragma once

#include "platform/picture.h"

#include <cstdint>

class HeldFrame {
public:
    bool isEmpty() const { return picture_.isEmpty(); }
    const Picture& picture() const { return picture_; }
    std::int64_t startCs() const { return startCs_; }

    // Holds `frame`, shown from `startCs`; nothing of it handed over yet.
    void hold(Picture frame, std::int64_t startCs);
    void drop();

    // A frame replaced before its start came is never shown.
    bool neverShownBy(std::int64_t nowCs) const { return !handedOver_ && nowCs < startCs_; }
    // Where it ends when the next frame comes at `nowCs`: shown for at least
    // `shortestCs`, the next one starts after it.
    std::int64_t endFor(std::int64_t nowCs, std::int64_t shortestCs) const;
    // Its time not yet handed over, up to `untilCs`; never negative.
    std::int64_t delayUntil(std::int64_t untilCs) const;
    // Handed over before and nothing new since.
    bool nothingNewUntil(std::int64_t untilCs) const { return handedOver_ && delayUntil(untilCs) == 0; }
    bool handedOver() const { return handedOver_; }
    // The encoder took `delayCs` more of its time.
    void handOver(std::int64_t delayCs);

private:
    Picture picture_;
    std::int64_t startCs_ = 0;
    std::int64_t fromCs_ = 0;
    bool handedOver_ = false;
};

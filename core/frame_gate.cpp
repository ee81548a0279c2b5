/*
 * Reading the missed flag clears it, so one miss is reported once.
 */
#include "core/frame_gate.h"

bool FrameGate::takeMissed()
{
    const bool missed = missed_;
    missed_ = false;
    return missed;
}

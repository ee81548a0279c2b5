/*
 * Reports only changes: Keep or Release comes once per switch of the state, and asking again with
 * the same reach gives None.
 */
#include "core/window_kept_for_stop.h"

WindowKeptForStop::Change WindowKeptForStop::reconsider(bool stopReachable)
{
    if (!stopReachable && !kept_) {
        kept_ = true;
        return Change::Keep;
    }
    if (stopReachable && kept_) {
        kept_ = false;
        return Change::Release;
    }
    return Change::None;
}

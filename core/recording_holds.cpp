/*
 * Counts nested holds and remembers the one status text to restore after the last of them.
 */
#include "core/recording_holds.h"

std::optional<QString> RecordingHolds::end(const QString& shown, const QString& refusal)
{
    if (--count_ > 0)
        return std::nullopt;
    std::optional<QString> back;
    // A text that something else has set since the refusal is newer and is left alone.
    if (refused_ && shown == refusal)
        back = replaced_;
    refused_ = false;
    replaced_.clear();
    return back;
}

bool RecordingHolds::refuse(const QString& shown, const QString& refusal)
{
    if (!any())
        return false;
    // On a repeated refusal the refusal itself is on show; noting it would lose the text to
    // restore.
    if (shown != refusal) {
        replaced_ = shown;
        refused_ = true;
    }
    return true;
}

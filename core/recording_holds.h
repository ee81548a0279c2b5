// The holds on the recording and the status text a refusal replaced: the
// state behind RecordingHold (core/recording_hold.h).
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

class RecordingHolds {
public:
    bool any() const { return count_ > 0; }

    void add() { ++count_; }

    // Ends one hold. When it was the last and `shown` still reads
    // `refusal`, returns the text the first refusal replaced, to show again.
    std::optional<QString> end(const QString& shown, const QString& refusal);

    // While something holds: notes what `shown` said before the first
    // refusal replaces it and returns true. Otherwise returns false.
    bool refuse(const QString& shown, const QString& refusal);

private:
    std::int32_t count_ = 0;
    bool refused_ = false;
    QString replaced_;
};

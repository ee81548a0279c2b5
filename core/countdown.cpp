#include "core/countdown.h"

#include <algorithm>

void Countdown::setSeconds(int value)
{
    seconds = std::clamp(value, 0, kMaxSeconds);
}

void Countdown::setSecondsText(const QString& text)
{
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    // A value outside the range is as unusable as garbage: the default.
    setSeconds(ok && value >= 0 && value <= kMaxSeconds ? int(value) : 0);
}

int Countdown::remainingSeconds(qint64 nowMs) const
{
    const qint64 leftMs = std::max<qint64>(0, endMs - nowMs);
    return int((leftMs + 999) / 1000);
}

/*
 * Turns a text into a 32-bit integer in two passes: the first turns down anything but digits after
 * an optional sign, the second adds the digits up and saturates.
 */
#include "core/integer_value.h"

#include <algorithm>
#include <limits>

std::int32_t integerValue(const QString& text)
{
    const QString number = text.trimmed();
    qsizetype digitsFrom = 0;
    if (!number.isEmpty() && (number.front() == QLatin1Char('-') || number.front() == QLatin1Char('+')))
        digitsFrom = 1;
    // Catches empty text and a lone sign, which also makes the front() below valid.
    if (digitsFrom >= number.size())
        return 0;
    for (qsizetype i = digitsFrom; i < number.size(); ++i) {
        if (number[i] < QLatin1Char('0') || number[i] > QLatin1Char('9'))
            return 0;
    }
    const bool negative = number.front() == QLatin1Char('-');
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    std::int64_t value = 0;
    for (qsizetype i = digitsFrom; i < number.size(); ++i) {
        value = value * 10 + (number[i].unicode() - u'0');
        // The bound is 2147483648, the magnitude of kMin, so "-2147483648" is still read exactly,
        // while a long row of digits stops well before 64 bits overflow.
        if (value > kMax + 1)
            break; // saturated; later digits cannot bring it back
    }
    if (negative)
        value = -value;
    return std::int32_t(std::clamp(value, kMin, kMax));
}

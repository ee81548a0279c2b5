// The integer value of a text, as the settings controls are read.
#pragma once

#include <QString>
#include <cstdint>

// The text read as a decimal integer (blanks around it and a sign allowed);
// an empty or non-numeric text gives 0, a number beyond 32 bits gives the
// nearest 32-bit value.
std::int32_t integerValue(const QString& text);

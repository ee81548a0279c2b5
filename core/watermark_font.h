// The text watermark's font as the settings chose it: face, size, colour and
// the four style flags, held and handed on as one value.
#pragma once

#include "platform/dialogs.h"

#include <QString>
#include <cstdint>

struct WatermarkFont {
    QString watermarkFontName;
    std::int32_t watermarkFontSize = 0;
    std::int32_t watermarkTextColour = 0;
    std::int32_t watermarkFontBold = 0;
    // The font styles the font chooser offers beyond bold, kept like it.
    std::int32_t watermarkFontItalic = 0;
    std::int32_t watermarkFontUnderline = 0;
    std::int32_t watermarkFontStrikeOut = 0;

    // The font as the font chooser and the text box hold it.
    FontChoice watermarkFontChoice() const;
    void setWatermarkFontChoice(const FontChoice& font);
};

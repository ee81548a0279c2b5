/*
 * Converts between the separate watermark font fields and the single FontChoice value. The two
 * methods mirror each other, so a field added to one has to be added to the other or it is lost on
 * the way.
 */
#include "core/watermark_font.h"

FontChoice WatermarkFont::watermarkFontChoice() const
{
    FontChoice font;
    font.faceName = watermarkFontName;
    font.size = watermarkFontSize;
    font.colour = watermarkTextColour;
    // Any nonzero flag counts as set, but it is written back as 1.
    font.bold = watermarkFontBold != 0;
    font.italic = watermarkFontItalic != 0;
    font.underline = watermarkFontUnderline != 0;
    font.strikeOut = watermarkFontStrikeOut != 0;
    return font;
}

void WatermarkFont::setWatermarkFontChoice(const FontChoice& font)
{
    watermarkFontName = font.faceName;
    watermarkFontSize = font.size;
    watermarkTextColour = font.colour;
    watermarkFontBold = font.bold ? 1 : 0;
    watermarkFontItalic = font.italic ? 1 : 0;
    watermarkFontUnderline = font.underline ? 1 : 0;
    watermarkFontStrikeOut = font.strikeOut ? 1 : 0;
}

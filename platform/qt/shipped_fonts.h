// Fonts shipped in a "fonts" folder beside the program: a Chinese one for a
// system that has none (a Windows without Chinese fonts).
#pragma once

#include <QStringList>

// Adds every .ttc and .ttf of <program folder>/fonts to the application's
// fonts and gives their families; nothing when there is no such folder. Call
// after the QApplication is made.
QStringList addShippedFonts();

// The locale the program runs in.
#pragma once

// Makes the process use a UTF-8 locale when the environment gives none (as
// minimal systems and service managers often do): window titles and file
// names are Chinese text, and in a locale of another encoding the window
// system would take their bytes for that encoding. Call before the
// application object is made. A UTF-8 locale the user chose is kept.
void useUtf8Locale();

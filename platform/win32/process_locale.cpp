#include "platform/process_locale.h"

// Qt on Windows talks to the system in UTF-16 whatever the code page, so
// window titles and file names need no locale of their own.
void useUtf8Locale() {}

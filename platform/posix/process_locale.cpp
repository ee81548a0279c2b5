#include "platform/process_locale.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>

void useUtf8Locale()
{
    if (std::setlocale(LC_ALL, "") != nullptr && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0)
        return;
    // C.UTF-8 comes with the C library itself, so it exists where no other
    // locale was ever made. The environment carries it to the toolkit, which
    // reads it again.
    setenv("LC_ALL", "C.UTF-8", 1);
    std::setlocale(LC_ALL, "");
}

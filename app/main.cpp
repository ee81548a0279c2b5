// Tamrow: records the screen into an animated GIF.
#include "app/program.h"
#include "platform/process_locale.h"

#include <QApplication>

int main(int argc, char** argv)
{
    useUtf8Locale();
    QApplication qapp(argc, argv);
    return runProgram();
}

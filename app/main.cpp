// Tamrow: records the screen into an animated GIF.
#include "app/program.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    return runProgram();
}

// Prints the application folder as Kernwick finds it from where this program
// lies: the installer's tests put it beside the installed program.
#include "platform/paths.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    std::printf("%s\n", Platform::appFolder().toLocal8Bit().constData());
    return 0;
}

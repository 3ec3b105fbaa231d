#include "app/app.h"
#include "app/startup.h"
#include "mainwindow/windowhooks.h"
#include "platform/systembackends.h"

#include <QApplication>

using namespace Qt::StringLiterals;

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(u"Kernwick"_s);
    // The program ends only through its quit path, never by closing windows.
    QApplication::setQuitOnLastWindowClosed(false);

    Platform::installSystemBackends();
    Module1::installWindowHooks();
    _Startup();
    // A fatal condition of the start-up scan has quit already.
    if (App()->quitRequested())
        return App()->exitCode();
    return QApplication::exec();
}

#include "app/app.h"
#include "app/startup.h"
#include "core/crashnote.h"
#include "mainwindow/windowhooks.h"
#include "platform/systembackends.h"
#include "platform/ui.h"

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
    // A run that ended on a signal is told once, with the logs to report.
    const QString notePath = Module1::crashNotePath();
    if (const QString ending = Module1::previousRunEnding(notePath); !ending.isEmpty())
        Ui::message(ending);
    Module1::beginCrashNote(notePath);
    _Startup();
    // A fatal condition of the start-up scan has quit already.
    const int exitCode = App()->quitRequested() ? App()->exitCode() : QApplication::exec();
    Module1::endCrashNote();
    return exitCode;
}

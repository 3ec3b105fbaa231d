// Kernwick Installer: lays out the application folder, installs the program
// and prepares the personal TeX tree. With --batch it runs without a window.

#include "installer/app.h"
#include "installer/batchnotices.h"
#include "installer/installerwindow1.h"
#include "installer/installrun.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// What the command line asked for; an empty prefix means none was given, and setupFor then picks
// the default below the home folder.
struct Options {
    bool batch = false;
    QString prefix;
};

Options readOptions(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Installs Kernwick for the current user."_s);
    parser.addHelpOption();
    const QCommandLineOption batch(u"batch"_s,
                                   u"Install without the window and print the log's lines."_s);
    const QCommandLineOption prefix(
        u"prefix"_s, u"Install below DIR instead of ~/.local (DIR/bin, DIR/share)."_s, u"DIR"_s);
    parser.addOption(batch);
    parser.addOption(prefix);
    // A request for help or an unknown option ends the process inside this call, so the values
    // read below come from a command line that parsed.
    parser.process(arguments);
    return {parser.isSet(batch), parser.value(prefix)};
}

Module1::InstallSetup setupFor(const Options& options)
{
    Module1::InstallSetup setup;
    setup.installerFolder = QCoreApplication::applicationDirPath();
    setup.home = QDir::homePath();
    // A relative DIR is resolved against the current directory: started in /tmp, "--prefix out"
    // installs below /tmp/out.
    setup.prefix = options.prefix.isEmpty() ? Module1::defaultPrefix(setup.home)
                                            : QDir(options.prefix).absolutePath();
    return setup;
}

// Scans the raw arguments because the class of the application object must be chosen before that
// object exists, while readOptions needs it for QCoreApplication::arguments(). The match is exact
// and skips argv[0].
bool wantsBatch(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--batch") == 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    // Batch mode needs no display.
    std::unique_ptr<QCoreApplication> application;
    if (wantsBatch(argc, argv))
        application = std::make_unique<QCoreApplication>(argc, argv);
    else
        application = std::make_unique<App>(argc, argv);
    QCoreApplication::setApplicationName(u"Kernwick Installer"_s);
    const Options options = readOptions(QCoreApplication::arguments());
    const Module1::InstallSetup setup = setupFor(options);

    if (options.batch) {
        BatchNotices notices;
        // A calling script sees 0 only when every step succeeded: FinishedWithFailures and Ended
        // both give 1.
        return Module1::install(setup, notices) == Module1::InstallOutcome::Finished ? 0 : 1;
    }
    InstallerWindow1 window(setup);
    window.show();
    return QCoreApplication::exec();
}

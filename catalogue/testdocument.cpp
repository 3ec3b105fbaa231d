#include "catalogue/testdocument.h"

#include "core/shell.h"
#include "core/toolrun.h"
#include "platform/desktop.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/shq.h"
#include "platform/workfolder.h"

using namespace Qt::StringLiterals;

namespace TestDocument {

QStringList pdflatexArguments(const QString& stem)
{
    return {stem};
}

QString commandText(const QString& folder, const QString& stem)
{
    return u"cd "_s + shq(folder) + u" && "_s +
           Module1::toolCommandText(Platform::texProgram(u"pdflatex"_s), pdflatexArguments(stem));
}

namespace {

// Runs pdflatex on stem.tex in folder; a failed run is shown.
bool typeset(const QString& folder, const QString& stem)
{
    const Platform::BusyRuns busy(u"Typesetting the test document"_s);
    // The failure report names the folder the run was in.
    const Module1::Shell run = Module1::toolRun(Platform::texProgram(u"pdflatex"_s),
                                                pdflatexArguments(stem), folder, false);
    if (!run.ok())
        Module1::showFailure(commandText(folder, stem), run);
    return run.ok();
}

bool openPdf(const QString& folder, const QString& stem)
{
    // A viewer that cannot be started has been named to the user already.
    return Desktop::instance().open(folder + u'/' + stem + u".pdf"_s);
}

} // namespace

bool typesetAndOpen(const QString& folder, const QString& stem)
{
    return typeset(folder, stem) && openPdf(folder, stem);
}

bool typesetAndOpen(const Platform::WorkFolder& folder, const QString& stem)
{
    const QString typesetIn = folder.checkedPath();
    if (typesetIn.isEmpty() || !typeset(typesetIn, stem))
        return false;
    const QString openedFrom = folder.checkedPath();
    return !openedFrom.isEmpty() && openPdf(openedFrom, stem);
}

} // namespace TestDocument

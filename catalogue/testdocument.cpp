#include "catalogue/testdocument.h"

#include "core/shell.h"
#include "core/toolrun.h"
#include "platform/atomicfile.h"
#include "platform/desktop.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/shq.h"
#include "platform/ui.h"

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

bool write(const QString& path, const QString& text)
{
    QString error;
    if (Platform::writeFileAtomically(path, text.toUtf8(), &error))
        return true;
    Ui::message(u"Cannot write "_s + path + u": "_s + error);
    return false;
}

bool typesetAndOpen(const QString& folder, const QString& stem)
{
    const Platform::BusyRuns busy(u"Typesetting the test document"_s);
    // The failure report names the folder the run was in.
    const Module1::Shell run = Module1::toolRun(Platform::texProgram(u"pdflatex"_s),
                                                pdflatexArguments(stem), folder, false);
    if (!run.ok()) {
        Module1::showFailure(commandText(folder, stem), run);
        return false;
    }
    const QString pdf = folder + u'/' + stem + u".pdf"_s;
    // A viewer that cannot be started has been named to the user already.
    return Desktop::instance().open(pdf);
}

} // namespace TestDocument

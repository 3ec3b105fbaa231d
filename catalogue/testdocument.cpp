#include "catalogue/testdocument.h"

#include "core/module1.h"
#include "core/shell.h"
#include "platform/atomicfile.h"
#include "platform/desktop.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/shq.h"
#include "platform/ui.h"

namespace TestDocument {

QStringList pdflatexArguments(const QString& stem)
{
    return {stem};
}

QString commandText(const QString& folder, const QString& stem)
{
    QStringList words{shq(Platform::texProgram(QStringLiteral("pdflatex")))};
    for (const QString& argument : pdflatexArguments(stem))
        words << shq(argument);
    return "cd " + shq(folder) + " && " + words.join(u' ');
}

bool write(const QString& path, const QString& text)
{
    QString error;
    if (Platform::writeFileAtomically(path, text.toUtf8(), &error))
        return true;
    Ui::message("Cannot write " + path + ": " + error);
    return false;
}

bool typesetAndOpen(const QString& folder, const QString& stem)
{
    const Platform::ProcessResult run = Platform::runProgram(
        Platform::texProgram(QStringLiteral("pdflatex")), pdflatexArguments(stem), folder);
    Module1::sh = Module1::Shell{run.exitCode, QString::fromUtf8(run.output)};
    if (run.exitCode != 0) {
        Module1::showFailure(commandText(folder, stem));
        return false;
    }
    const QString pdf = folder + u'/' + stem + QStringLiteral(".pdf");
    if (!Desktop::instance().open(pdf)) {
        Ui::message("Cannot open " + pdf);
        return false;
    }
    return true;
}

} // namespace TestDocument

/*
 * Runs a program from an argument list and turns the process result into a Shell, with error
 * output merged into the text. The quoted command text serves the failure report only; the program
 * gets the list itself.
 */
#include "core/toolrun.h"

#include "core/module1.h"
#include "core/shell.h"
#include "platform/process.h"
#include "platform/shq.h"

namespace Module1 {

QString toolCommandText(const QString& program, const QStringList& arguments)
{
    return shqJoin(QStringList{program} + arguments);
}

Shell toolRun(const QString& program, const QStringList& arguments, const QString& workDir,
              bool report, const QStringList& environment)
{
    const Platform::ProcessResult r =
        Platform::runProgram(program, arguments, workDir, Platform::kByRunKind,
                             Platform::ErrorChannel::Merged, environment);
    const Shell run{r.exitCode, QString::fromUtf8(r.output), r.stopped};
    if (!run.ok() && report)
        showFailure(toolCommandText(program, arguments), run);
    return run;
}

bool runTool(const QString& program, const QStringList& arguments, const QString& workDir,
             bool report)
{
    // With report, the failure window comes before this assignment, so sh still holds the previous
    // run meanwhile.
    sh = toolRun(program, arguments, workDir, report);
    return sh.ok();
}

} // namespace Module1

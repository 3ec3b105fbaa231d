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

bool runTool(const QString& program, const QStringList& arguments, const QString& workDir,
             bool report)
{
    const Platform::ProcessResult run = Platform::runProgram(program, arguments, workDir);
    sh = Shell{run.exitCode, QString::fromUtf8(run.output)};
    if (run.exitCode != 0 && report)
        showFailure(toolCommandText(program, arguments));
    return run.exitCode == 0;
}

} // namespace Module1

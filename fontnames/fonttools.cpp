#include "fontnames/fonttools.h"

#include "core/module1.h"
#include "core/shell.h"
#include "fontnames/seekafmtfm.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/shq.h"

#include <QFileInfo>

namespace Module1 {

QString toolCommandText(const QString& program, const QStringList& arguments)
{
    QStringList words{shq(program)};
    for (const QString& argument : arguments)
        words << shq(argument);
    return words.join(u' ');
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

QString texFilePath(const QString& fileName)
{
    // Asked for one name, kpsewhich prints one path and a line feed, so the
    // name may hold any character; its complaints go apart and are no path.
    const Platform::ProcessResult run = Platform::runProgram(
        Platform::texProgram(QStringLiteral("kpsewhich")), kpsewhichFileArguments(fileName),
        QString(), Platform::kDefaultTimeoutMs, Platform::ErrorChannel::Apart);
    sh = Shell{run.exitCode, QString::fromLocal8Bit(run.output)};
    if (run.exitCode != 0)
        return {};
    QString path = sh.result;
    if (path.endsWith(u'\n'))
        path.chop(1);
    // A file found in the current folder comes as "./name"; the tools that
    // read it may run elsewhere.
    return path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
}

} // namespace Module1

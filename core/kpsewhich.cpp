#include "core/kpsewhich.h"

#include "core/module1.h"
#include "core/scancommands.h"
#include "platform/paths.h"

using namespace Qt::StringLiterals;

namespace Module1 {

Platform::ProcessResult runKpsewhich(const QStringList& arguments)
{
    const Platform::ProcessResult run =
        Platform::runProgram(Platform::texProgram(u"kpsewhich"_s), arguments, QString(),
                             Platform::kDefaultTimeoutMs, Platform::ErrorChannel::Apart);
    sh = Shell{run.exitCode, QString::fromLocal8Bit(run.output)};
    return run;
}

QString kpsewhichFile(const QString& fileName)
{
    const Platform::ProcessResult run = runKpsewhich(kpsewhichFileArguments(fileName));
    if (run.exitCode != 0)
        return {};
    QString path = QString::fromLocal8Bit(run.output);
    if (path.endsWith(u'\n'))
        path.chop(1);
    return path;
}

} // namespace Module1

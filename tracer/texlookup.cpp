#include "tracer/texlookup.h"

#include "platform/paths.h"
#include "platform/process.h"

namespace Tracer {

QStringList kpsewhichArguments(const QString& fileName)
{
    return {QStringLiteral("--"), fileName};
}

bool texFinds(const QString& fileName)
{
    const Platform::ProcessResult r = Platform::runProgram(
        Platform::texProgram(QStringLiteral("kpsewhich")), kpsewhichArguments(fileName));
    return r.exitCode == 0 && !r.output.trimmed().isEmpty();
}

} // namespace Tracer

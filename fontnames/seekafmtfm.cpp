#include "fontnames/seekafmtfm.h"

#include "core/treesearch.h"
#include "platform/paths.h"
#include "platform/process.h"

namespace Module1 {

namespace {

// The path kpsewhich reports for the file name; "" when it finds none or
// fails. Its complaints are no paths. Asked for one name, it prints one path
// and a line feed, so a name may hold any character.
QString inTexTrees(const QString& fileName)
{
    const Platform::ProcessResult run = Platform::runProgram(
        Platform::texProgram(QStringLiteral("kpsewhich")), kpsewhichFileArguments(fileName),
        QString(), Platform::kDefaultTimeoutMs, Platform::ErrorChannel::Apart);
    if (run.exitCode != 0)
        return {};
    QString path = QString::fromLocal8Bit(run.output);
    if (path.endsWith(u'\n'))
        path.chop(1);
    return path;
}

// The first file of that name in the home folder (case ignored); "".
QString inHomeFolder(const QString& fileName)
{
    const QStringList found = findByName({}, fileName);
    return found.isEmpty() ? QString() : found.first();
}

} // namespace

QStringList kpsewhichFileArguments(const QString& fileName)
{
    return {QStringLiteral("--"), fileName};
}

QString seekAFMtfm(const QString& name)
{
    // An AFM anywhere wins over a TFM in the trees.
    for (const char* extension : {".afm", ".tfm"}) {
        const QString fileName = name + QLatin1String(extension);
        QString path = inTexTrees(fileName);
        if (path.isEmpty())
            path = inHomeFolder(fileName);
        if (!path.isEmpty())
            return path;
    }
    return {};
}

} // namespace Module1

#include "core/kpsewhich.h"

#include "core/module1.h"
#include "core/scancommands.h"
#include "platform/paths.h"

#include <QSet>
#include <QTemporaryDir>

#include <functional>

using namespace Qt::StringLiterals;

namespace Module1 {

namespace {

// Whether the file at path answers a lookup of name: the same name, in any
// case (kpathsea may fold case), or the name with a suffix kpsewhich added.
bool answers(const QString& path, const QString& name)
{
    const QStringView found = QStringView(path).mid(path.lastIndexOf(u'/') + 1);
    const QStringView asked = QStringView(name).mid(name.lastIndexOf(u'/') + 1);
    return found.compare(asked, Qt::CaseInsensitive) == 0 ||
           (found.size() > asked.size() && found.at(asked.size()) == u'.' &&
            found.startsWith(asked, Qt::CaseInsensitive));
}

using Runner = std::function<Platform::ProcessResult(const QStringList&)>;

// The path of one file, the run made by runner.
QString pathOf(const QString& fileName, const Runner& runner)
{
    const Platform::ProcessResult run = runner(kpsewhichFileArguments(fileName));
    if (run.exitCode != 0)
        return {};
    QString path = QString::fromLocal8Bit(run.output);
    if (path.endsWith(u'\n'))
        path.chop(1);
    return path;
}

// The paths of many files, the runs made by runner.
QHash<QString, QString> pathsOf(const QStringList& fileNames, const Runner& runner)
{
    QHash<QString, QString> found;
    QStringList batch;
    QSet<QString> asked;
    for (const QString& name : fileNames) {
        if (name.contains(u'\n')) {
            if (const QString path = pathOf(name, runner); !path.isEmpty())
                found.insert(name, path);
        } else if (!name.isEmpty() && !asked.contains(name)) {
            asked.insert(name);
            batch << name;
        }
    }
    if (batch.isEmpty())
        return found;
    // Not finding a name makes kpsewhich end with 1: the others still count.
    const Platform::ProcessResult run = runner(QStringList{u"--"_s} + batch);
    QByteArray output = run.output;
    // A run cut short may end inside a path: that piece is no answer.
    output.truncate(output.lastIndexOf('\n') + 1);
    qsizetype next = 0;
    for (const QByteArray& line : output.split('\n')) {
        const QString path = QString::fromLocal8Bit(line);
        while (!path.isEmpty() && next < batch.size() && !answers(path, batch.at(next)))
            ++next;
        if (path.isEmpty() || next == batch.size())
            continue;
        found.insert(batch.at(next++), path);
    }
    return found;
}

} // namespace

Platform::ProcessResult kpsewhichRun(const QStringList& arguments,
                                     Platform::ErrorChannel errorChannel, const QString& folder)
{
    return Platform::runProgram(Platform::texProgram(u"kpsewhich"_s), arguments, folder,
                                Platform::kQueryTimeout, errorChannel);
}

Platform::ProcessResult runKpsewhich(const QStringList& arguments, const QString& folder)
{
    const Platform::ProcessResult run =
        kpsewhichRun(arguments, Platform::ErrorChannel::Apart, folder);
    sh = Shell{run.exitCode, QString::fromLocal8Bit(run.output)};
    return run;
}

namespace {

// The two runners of the lookups below: the value form and the mirrored one.
Platform::ProcessResult lookupRun(const QStringList& arguments)
{
    return kpsewhichRun(arguments);
}
Platform::ProcessResult mirroredRun(const QStringList& arguments)
{
    return runKpsewhich(arguments);
}

} // namespace

QString kpsewhichPath(const QString& fileName)
{
    return pathOf(fileName, lookupRun);
}

QString kpsewhichFile(const QString& fileName)
{
    return pathOf(fileName, mirroredRun);
}

QString kpsewhichTreeFile(const QString& fileName)
{
    const QTemporaryDir neutral;
    if (!neutral.isValid()) {
        sh = Shell{1, {}};
        return {};
    }
    const QString folder = neutral.path();
    return pathOf(fileName, [&folder](const QStringList& arguments) {
        return runKpsewhich(arguments, folder);
    });
}

QHash<QString, QString> kpsewhichPaths(const QStringList& fileNames)
{
    return pathsOf(fileNames, lookupRun);
}

QHash<QString, QString> kpsewhichFiles(const QStringList& fileNames)
{
    return pathsOf(fileNames, mirroredRun);
}

} // namespace Module1

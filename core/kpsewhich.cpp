#include "core/kpsewhich.h"

#include "core/module1.h"
#include "core/scancommands.h"
#include "platform/paths.h"

#include <QSet>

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

using Runner = Platform::ProcessResult (*)(const QStringList&);

// The path of one file, the run made by runner.
QString pathOf(const QString& fileName, Runner runner)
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
QHash<QString, QString> pathsOf(const QStringList& fileNames, Runner runner)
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
                                     Platform::ErrorChannel errorChannel)
{
    return Platform::runProgram(Platform::texProgram(u"kpsewhich"_s), arguments, QString(),
                                Platform::kDefaultTimeoutMs, errorChannel);
}

namespace {

// kpsewhichRun with its complaints apart, as the lookups below want it.
Platform::ProcessResult lookupRun(const QStringList& arguments)
{
    return kpsewhichRun(arguments);
}

} // namespace

Platform::ProcessResult runKpsewhich(const QStringList& arguments)
{
    const Platform::ProcessResult run = kpsewhichRun(arguments);
    sh = Shell{run.exitCode, QString::fromLocal8Bit(run.output)};
    return run;
}

QString kpsewhichPath(const QString& fileName)
{
    return pathOf(fileName, lookupRun);
}

QString kpsewhichFile(const QString& fileName)
{
    return pathOf(fileName, runKpsewhich);
}

QHash<QString, QString> kpsewhichPaths(const QStringList& fileNames)
{
    return pathsOf(fileNames, lookupRun);
}

QHash<QString, QString> kpsewhichFiles(const QStringList& fileNames)
{
    return pathsOf(fileNames, runKpsewhich);
}

} // namespace Module1

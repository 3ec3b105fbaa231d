#include "core/kpsewhich.h"

#include "core/module1.h"
#include "core/scancommands.h"
#include "platform/paths.h"

#include <QSet>
#include <QTemporaryDir>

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

// The first path of a lookup's answer; "" when the run failed.
QString firstPath(const Platform::ProcessResult& run)
{
    if (run.exitCode != 0)
        return {};
    QString path = QString::fromLocal8Bit(run.output);
    if (path.endsWith(u'\n'))
        path.chop(1);
    return path;
}

} // namespace

Platform::ProcessResult runKpsewhich(const QStringList& arguments, const QString& folder)
{
    const Platform::ProcessResult run =
        Platform::runProgram(Platform::texProgram(u"kpsewhich"_s), arguments, folder,
                             Platform::kDefaultTimeoutMs, Platform::ErrorChannel::Apart);
    sh = Shell{run.exitCode, QString::fromLocal8Bit(run.output)};
    return run;
}

QString kpsewhichFile(const QString& fileName)
{
    return firstPath(runKpsewhich(kpsewhichFileArguments(fileName)));
}

QString kpsewhichTreeFile(const QString& fileName)
{
    const QTemporaryDir neutral;
    if (!neutral.isValid()) {
        sh = Shell{1, {}};
        return {};
    }
    return firstPath(runKpsewhich(kpsewhichFileArguments(fileName), neutral.path()));
}

QHash<QString, QString> kpsewhichFiles(const QStringList& fileNames)
{
    QHash<QString, QString> found;
    QStringList batch;
    QSet<QString> asked;
    for (const QString& name : fileNames) {
        if (name.contains(u'\n')) {
            if (const QString path = kpsewhichFile(name); !path.isEmpty())
                found.insert(name, path);
        } else if (!name.isEmpty() && !asked.contains(name)) {
            asked.insert(name);
            batch << name;
        }
    }
    if (batch.isEmpty())
        return found;
    // Not finding a name makes kpsewhich end with 1: the others still count.
    const Platform::ProcessResult run = runKpsewhich(QStringList{u"--"_s} + batch);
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

} // namespace Module1

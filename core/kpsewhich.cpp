#include "core/kpsewhich.h"

#include "core/module1.h"
#include "core/scancommands.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace Module1 {

namespace {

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

// The name of the batch lookup's mark. It is fixed, in a folder of its own:
// kpsewhich takes a name ending in "pk" or "gf" for a bitmap font and does not
// find it, as a random name would end now and then.
const QString kMarkName = u"mark.tex"_s;

// Whether kpsewhich takes path as it is: it expands "$" (variables) and a
// leading "~" in the names it is asked, so only these characters are safe.
bool plainPath(const QString& path)
{
    static const QRegularExpression plain(
        QRegularExpression::anchoredPattern(u"[A-Za-z0-9/._+-]+"_s));
    return plain.match(path).hasMatch();
}

// An empty folder for the mark whose path kpsewhich takes as it is: in the
// temporary folder, else in /tmp; none when neither has such a path.
std::unique_ptr<QTemporaryDir> plainMarkFolder()
{
    for (const QString& parent : {QDir::tempPath(), u"/tmp"_s}) {
        auto folder = std::make_unique<QTemporaryDir>(parent + u"/kernwick-XXXXXX"_s);
        if (folder->isValid() && plainPath(folder->filePath(kMarkName)))
            return folder;
    }
    return nullptr;
}

// The paths of many files, the runs made by runner. kpsewhich answers the
// names in order and prints nothing for a name it does not find, and the file
// it finds may bear another name than the one asked (an alias from
// texfonts.map, another case, a folder part left out). So a file of our own,
// which kpsewhich always finds as it is named, is asked after every name: the
// line before each of its marks, if any, is the answer to that name. Without
// a mark kpsewhich would take as it is, each name is asked alone.
QHash<QString, QString> pathsOf(const QStringList& fileNames, const Runner& runner)
{
    QHash<QString, QString> found;
    const std::unique_ptr<QTemporaryDir> markFolder = plainMarkFolder();
    const QString markPath = markFolder ? markFolder->filePath(kMarkName) : QString();
    QFile mark(markPath);
    const bool marked = markFolder && mark.open(QIODevice::WriteOnly);
    QStringList batch;
    QSet<QString> asked;
    for (const QString& name : fileNames) {
        if (!marked || name.contains(u'\n')) {
            if (const QString path = pathOf(name, runner); !path.isEmpty())
                found.insert(name, path);
        } else if (!name.isEmpty() && !asked.contains(name)) {
            asked.insert(name);
            batch << name;
        }
    }
    if (batch.isEmpty())
        return found;
    QStringList arguments{u"--"_s};
    arguments.reserve(2 * batch.size() + 1);
    for (const QString& name : std::as_const(batch))
        arguments << name << markPath;
    // Not finding a name makes kpsewhich end with the number of names not
    // found: the others still count.
    const Platform::ProcessResult run = runner(arguments);
    const QByteArray closing = QFile::encodeName(markPath) + '\n';
    const QByteArray answerEnd = '\n' + closing;
    QByteArrayView rest = run.output;
    for (const QString& name : std::as_const(batch)) {
        if (rest.startsWith(closing)) {
            rest = rest.sliced(closing.size());
            continue;
        }
        // A run cut short ends before some name's mark: those names go unanswered.
        const qsizetype end = rest.indexOf(answerEnd);
        if (end < 0)
            break;
        found.insert(name, QString::fromLocal8Bit(rest.first(end)));
        rest = rest.sliced(end + answerEnd.size());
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

QStringList kpsewhichTreeFiles(const QString& fileName)
{
    const QTemporaryDir neutral;
    if (!neutral.isValid())
        return {};
    const Platform::ProcessResult run = kpsewhichRun(kpsewhichFileArguments(fileName, true),
                                                     Platform::ErrorChannel::Apart, neutral.path());
    QByteArray output = run.output;
    // A run cut short may end inside a path: that piece is no answer.
    output.truncate(output.lastIndexOf('\n') + 1);
    QStringList paths;
    for (const QByteArray& line : output.split('\n')) {
        if (!line.isEmpty())
            paths << QString::fromLocal8Bit(line);
    }
    return paths;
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

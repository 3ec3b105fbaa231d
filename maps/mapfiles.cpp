#include "maps/mapfiles.h"

#include "platform/treewalk.h"

#include <QDeadlineTimer>
#include <QFile>

using namespace Qt::StringLiterals;

namespace Module1 {

namespace {

// The paths handed to one grep run, in bytes: far below the system's limit
// on the size of a command's arguments.
constexpr qsizetype kMaxPathBytesPerRun = 128 * 1024;

// The files in runs of at most kMaxPathBytesPerRun bytes of paths.
QList<QStringList> inRuns(const QStringList& files)
{
    QList<QStringList> runs;
    qsizetype bytes = kMaxPathBytesPerRun;
    for (const QString& file : files) {
        const qsizetype size = QFile::encodeName(file).size() + 1;
        if (bytes + size > kMaxPathBytesPerRun) {
            runs.append(QStringList());
            bytes = 0;
        }
        runs.last() << file;
        bytes += size;
    }
    return runs;
}

// The output up to its last line end: a run that was stopped may have left a
// line half written.
QByteArray wholeLines(const QByteArray& output)
{
    return output.left(output.lastIndexOf('\n') + 1);
}

} // namespace

MapFiles findMapFiles(const QStringList& folders, const MapWalk& walk, int timeoutMs)
{
    const QByteArray pattern = "*.map";
    Platform::TreeWalk treeWalk;
    treeWalk.wanted = [&](const Platform::WalkEntry& entry) {
        if (entry.isFolder)
            return false;
        return walk.extensionCase == Qt::CaseSensitive ? entry.name.endsWith(".map")
                                                       : Platform::nameMatches(pattern, entry);
    };
    if (walk.skipHiddenCaches) {
        treeWalk.enter = [](const Platform::WalkEntry& entry) {
            return !entry.name.startsWith('.') ||
                   !QLatin1StringView(entry.name).contains("cache"_L1, Qt::CaseInsensitive);
        };
    }
    treeWalk.deadline = QDeadlineTimer(timeoutMs);
    const Platform::WalkResult result = Platform::walkTrees(folders, treeWalk);
    return MapFiles{result.paths, result.cutShort};
}

QStringList mapGrepArguments(const QString& text, bool ignoreCase, bool withFileNames)
{
    QStringList arguments;
    if (ignoreCase)
        arguments << u"-i"_s;
    arguments << (withFileNames ? u"-H"_s : u"-h"_s);
    // "-e" keeps a text that begins with "-" a pattern; "--" ends the options
    // before the files.
    arguments << u"-e"_s << text << u"--"_s;
    return arguments;
}

MapHits grepMapFiles(const QString& text, bool ignoreCase, const QStringList& files, HitFile names,
                     int timeoutMs)
{
    MapHits hits;
    const bool withFileNames =
        names == HitFile::Always || (names == HitFile::WhenSeveral && files.size() > 1);
    const QStringList options = mapGrepArguments(text, ignoreCase, withFileNames);
    const QDeadlineTimer deadline(timeoutMs);
    QByteArray output;
    for (const QStringList& run : inRuns(files)) {
        const int remaining = deadline.isForever() ? -1 : int(deadline.remainingTime());
        if (!deadline.isForever() && remaining <= 0) {
            hits.cutShort = true;
            break;
        }
        // grep ends with 2 when a file could not be read, also when others had
        // hits: its output is taken whatever its status. Its complaints stay
        // apart from the hits.
        const Platform::ProcessResult result = Platform::runProgram(
            u"grep"_s, options + run, QString(), remaining, Platform::ErrorChannel::Apart);
        if (result.timedOut) {
            output += wholeLines(result.output);
            hits.cutShort = true;
            break;
        }
        output += result.output;
        if (!output.isEmpty() && !output.endsWith('\n'))
            output += '\n';
    }
    hits.lines = QString::fromLocal8Bit(output).trimmed();
    return hits;
}

} // namespace Module1

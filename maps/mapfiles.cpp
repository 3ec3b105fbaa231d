#include "maps/mapfiles.h"

#include "platform/treewalk.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <future>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace Module1 {

namespace {

// The paths handed to one grep run, in bytes: far below the system's limit
// on the size of a command's arguments.
constexpr qsizetype kMaxPathBytesPerRun = 128 * 1024;

// The fewest files that one thread of the in-program search reads.
constexpr qsizetype kFilesPerPiece = 32;

// The most files whose hits the in-program search holds before they join the
// output.
constexpr qsizetype kFilesPerRound = 1024;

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

// Whether grep reads text as itself: printable ASCII without a character that
// a basic regular expression gives a meaning. Such a text is searched here.
bool isPlainText(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() >= 0x20 && c.unicode() < 0x7f && !u".[]*^$\\"_s.contains(c);
    });
}

// The bytes of a regular file that holds ASCII text alone, which grep reads
// as the program does; none for anything else (a folder, a pipe, a file that
// cannot be read, bytes that grep's locale decides on), which grep reads.
std::optional<QByteArray> plainContent(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray content = file.readAll();
    // A NUL byte or one above ASCII (a negative char) is left to grep.
    if (file.error() != QFileDevice::NoError ||
        std::any_of(content.begin(), content.end(), [](char c) { return c <= 0; }))
        return std::nullopt;
    return content;
}

// Appends each line of content that holds text (ASCII case ignored with
// ignoreCase) after prefix, with a line feed, as grep prints its hits. The
// text holds no line feed, so the content is searched as a whole and only the
// lines around the hits are looked at.
void appendHits(const QByteArray& content, const QByteArray& text, bool ignoreCase,
                const QByteArray& prefix, QByteArray& output)
{
    // ASCII folds byte for byte: the folded copy keeps every line's place.
    const QByteArray searched = ignoreCase ? content.toLower() : content;
    const QByteArray wanted = ignoreCase ? text.toLower() : text;
    const std::string_view haystack(searched.constData(), std::size_t(searched.size()));
    const std::string_view needle(wanted.constData(), std::size_t(wanted.size()));
    std::size_t start = 0; // of the line where the search goes on
    while (start < haystack.size()) {
        const std::size_t hit = haystack.find(needle, start);
        if (hit == std::string_view::npos)
            break;
        // The hit's line begins after the last line feed before it (an empty
        // text hits at start, which may be a line feed itself).
        std::size_t begin = start;
        if (hit > start) {
            const std::size_t lineFeed = haystack.rfind('\n', hit - 1);
            if (lineFeed != std::string_view::npos && lineFeed >= start)
                begin = lineFeed + 1;
        }
        std::size_t end = haystack.find('\n', hit);
        if (end == std::string_view::npos)
            end = haystack.size();
        output.append(prefix)
            .append(content.sliced(qsizetype(begin), qsizetype(end - begin)))
            .append('\n');
        start = end + 1;
    }
}

// Runs grep with options over files, in runs, until deadline; hands its hits
// to take. True when the deadline cut the search short.
bool grepRuns(const QStringList& options, const QStringList& files, const QDeadlineTimer& deadline,
              const HitLines& take)
{
    for (const QStringList& run : inRuns(files)) {
        const int remaining = deadline.isForever() ? -1 : int(deadline.remainingTime());
        if (!deadline.isForever() && remaining <= 0)
            return true;
        // grep ends with 2 when a file could not be read, also when others had
        // hits: its output is taken whatever its status. Its complaints stay
        // apart from the hits.
        Platform::ProcessResult result = Platform::runProgram(
            u"grep"_s, options + run, QString(), remaining, Platform::ErrorChannel::Apart);
        if (result.timedOut) {
            take(wholeLines(result.output));
            return true;
        }
        if (!result.output.isEmpty() && !result.output.endsWith('\n'))
            result.output += '\n';
        take(std::move(result.output));
    }
    return false;
}

// What the search here made of some files: each file's own hit lines, or none
// for a file that grep is to read; searched files from the first on, fewer
// than all when a piece of them was left unread (the deadline stopped it).
struct ReadHere {
    std::vector<std::optional<QByteArray>> hits;
    qsizetype searched = 0;
};

// Searches files here until deadline. The files are read side by side in
// contiguous pieces, one for each processor, of at least kFilesPerPiece
// files: a thread costs more than reading a few small files.
ReadHere hitsReadHere(const QStringList& files, const QByteArray& text, bool ignoreCase,
                      bool withFileNames, const QDeadlineTimer& deadline)
{
    ReadHere read;
    read.hits.resize(std::size_t(files.size()));
    const qsizetype pieces =
        std::clamp(files.size() / kFilesPerPiece, qsizetype(1),
                   qsizetype(std::max(1u, std::thread::hardware_concurrency())));
    const auto pieceStart = [&](qsizetype piece) { return files.size() * piece / pieces; };
    // Where the search of each piece stopped; a piece not searched stops at
    // its start.
    std::vector<qsizetype> stops;
    for (qsizetype piece = 0; piece < pieces; ++piece)
        stops.push_back(pieceStart(piece));
    const auto search = [&](qsizetype piece) {
        qsizetype& i = stops[std::size_t(piece)];
        for (const qsizetype end = pieceStart(piece + 1); i < end && !deadline.hasExpired(); ++i) {
            const QString& file = files.at(i);
            const std::optional<QByteArray> content = plainContent(file);
            if (!content)
                continue;
            const QByteArray prefix = withFileNames ? QFile::encodeName(file) + ':' : QByteArray();
            QByteArray& lines = read.hits[std::size_t(i)].emplace();
            appendHits(*content, text, ignoreCase, prefix, lines);
        }
    };
    std::vector<std::future<void>> others;
    for (qsizetype piece = 1; piece < pieces; ++piece)
        others.push_back(std::async(std::launch::async, search, piece));
    search(0);
    for (std::future<void>& other : others)
        other.get();
    // The files searched: those before the first piece that stopped short.
    read.searched = files.size();
    for (qsizetype piece = 0; piece < pieces; ++piece) {
        if (stops[std::size_t(piece)] < pieceStart(piece + 1)) {
            read.searched = stops[std::size_t(piece)];
            break;
        }
    }
    return read;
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

bool readMapHits(const QString& text, bool ignoreCase, const QStringList& files, HitFile names,
                 int timeoutMs, const HitLines& take)
{
    const bool withFileNames =
        names == HitFile::Always || (names == HitFile::WhenSeveral && files.size() > 1);
    const QStringList options = mapGrepArguments(text, ignoreCase, withFileNames);
    const QDeadlineTimer deadline(timeoutMs);
    const bool plain = isPlainText(text);
    bool cutShort = false;
    // The files grep reads, in runs between those read here, so that the hits
    // keep the order of the files.
    QStringList forGrep;
    // The files go in rounds, each read here side by side and its hits handed
    // on before the next round is read: for a text found in most lines, the
    // search holds one round's hits at a time, not all of them.
    for (qsizetype from = 0; from < files.size() && !cutShort; from += kFilesPerRound) {
        const QStringList round = files.mid(from, kFilesPerRound);
        ReadHere here =
            plain ? hitsReadHere(round, text.toLatin1(), ignoreCase, withFileNames, deadline)
                  : ReadHere{std::vector<std::optional<QByteArray>>(std::size_t(round.size())),
                             round.size()};
        for (qsizetype i = 0; i < here.searched && !cutShort; ++i) {
            std::optional<QByteArray>& fileHits = here.hits[std::size_t(i)];
            if (!fileHits) {
                forGrep << round.at(i);
                continue;
            }
            cutShort = grepRuns(options, forGrep, deadline, take);
            forGrep.clear();
            if (!cutShort)
                take(std::move(*fileHits));
            fileHits.reset();
        }
        // Time ran out before every file of the round was read: the hits end
        // with the files before the first one left unread.
        cutShort = cutShort || here.searched < round.size();
    }
    return cutShort || grepRuns(options, forGrep, deadline, take);
}

MapHits grepMapFiles(const QString& text, bool ignoreCase, const QStringList& files, HitFile names,
                     int timeoutMs)
{
    QByteArray output;
    MapHits hits;
    hits.cutShort = readMapHits(text, ignoreCase, files, names, timeoutMs,
                                [&output](const QByteArray& lines) { output += lines; });
    hits.lines = QString::fromLocal8Bit(output).trimmed();
    return hits;
}

} // namespace Module1

#include "maps/mapfiles.h"

#include "platform/pagemapping.h"
#include "platform/textbytes.h"
#include "platform/treewalk.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QSet>
#include <QTemporaryFile>

#include <algorithm>
#include <future>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace Module1 {

namespace {

// The paths handed to one grep run, in bytes: far below the system's limit
// on the size of a command's arguments.
constexpr qsizetype kMaxPathBytesPerRun = 128 * 1024;

// The fewest files that one thread of the in-program search reads.
constexpr qsizetype kFilesPerPiece = 32;

// The size from which a file is read into a buffer whose pages are mapped
// ahead: a pdftex.map with many fonts enabled has megabytes.
constexpr qsizetype kMappedFileBytes = 1 << 20;

// The files in runs of at most kMaxPathBytesPerRun bytes of paths, none
// named twice in a run: grep names the file of each hit line, which then
// tells the file apart.
QList<QByteArrayList> inRuns(const QByteArrayList& files)
{
    QList<QByteArrayList> runs;
    QSet<QByteArray> inRun;
    qsizetype bytes = kMaxPathBytesPerRun;
    for (const QByteArray& file : files) {
        const qsizetype size = file.size() + 1;
        if (bytes + size > kMaxPathBytesPerRun || inRun.contains(file)) {
            runs.append(QByteArrayList());
            inRun.clear();
            bytes = 0;
        }
        runs.last() << file;
        inRun.insert(file);
        bytes += size;
    }
    return runs;
}

// Whether grep reads text as itself: printable ASCII without a character that
// a basic regular expression gives a meaning. Such a text is searched here.
bool isPlainText(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() >= 0x20 && c.unicode() < 0x7f && !u".[]*^$\\"_s.contains(c);
    });
}

// Whether bytes hold ASCII alone, without a NUL byte: such a file grep reads
// as the program does. All bytes are looked at without stopping early, so
// that the compiler can take many at a time.
bool isPlainAscii(QByteArrayView bytes)
{
    bool plain = true;
    for (const char c : bytes)
        plain &= c > 0;
    return plain;
}

// The bytes of the regular file open as fd, of size bytes when it was
// opened, read to its end; none when a read fails.
std::optional<QByteArray> readToEnd(int fd, qsizetype size)
{
    // One buffer of the file's size, its pages mapped ahead when it is large;
    // what the file has grown by since comes after it.
    QByteArray content(size, Qt::Uninitialized);
    if (size >= kMappedFileBytes)
        Platform::mapPagesForWriting(content.data(), std::size_t(size));
    qsizetype filled = 0;
    char more[4096];
    for (;;) {
        const bool grown = filled >= content.size();
        const ssize_t read =
            grown ? ::read(fd, more, sizeof more)
                  : ::read(fd, content.data() + filled, std::size_t(content.size() - filled));
        if (read == 0)
            break;
        if (read < 0 && errno != EINTR)
            return std::nullopt;
        if (read > 0 && grown)
            content.append(more, read);
        filled += std::max<ssize_t>(read, 0);
    }
    content.truncate(filled);
    return content;
}

// The bytes of a regular file that holds ASCII text alone; none for anything
// else (a folder, a pipe, a file that cannot be read, bytes that grep's
// locale decides on), which grep reads. The file is read with the system's
// calls alone: a search reads thousands.
std::optional<QByteArray> plainContent(const QByteArray& path)
{
    struct stat status {};
    if (::stat(path.constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    // Still a regular file once open: nothing that would block.
    std::optional<QByteArray> content;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
        content = readToEnd(fd, qsizetype(status.st_size));
    ::close(fd);
    if (content && !isPlainAscii(*content))
        return std::nullopt;
    return content;
}

// Finds a text in content, ASCII case ignored or not. Ignoring case, the
// content is folded a window at a time into a buffer that is reused from
// window to window and file to file, not into a copy of the whole: ASCII
// folds byte for byte, so a window keeps the places of the content.
class TextFinder {
public:
    // text is folded when case is ignored.
    TextFinder(QByteArrayView content, QByteArrayView text, bool ignoreCase, QByteArray& window)
        : m_content(content.data(), std::size_t(content.size())),
          m_text(text.data(), std::size_t(text.size())), m_ignoreCase(ignoreCase), m_window(window)
    {}

    // Where the text stands first from from on; npos for nowhere.
    std::size_t find(std::size_t from)
    {
        if (!m_ignoreCase)
            return m_content.find(m_text, from);
        while (from + m_text.size() <= m_content.size()) {
            if (from < m_windowStart || from + m_text.size() > m_windowStart + m_folded.size())
                fold(from);
            const std::size_t hit = m_folded.find(m_text, from - m_windowStart);
            if (hit != std::string_view::npos)
                return m_windowStart + hit;
            if (m_windowStart + m_folded.size() == m_content.size())
                break;
            // On where a hit could begin that the window did not hold whole.
            from = m_windowStart + m_folded.size() - m_text.size() + 1;
        }
        return std::string_view::npos;
    }

private:
    void fold(std::size_t from)
    {
        const std::size_t bytes =
            std::min(std::max(kFoldedBytes, 2 * m_text.size()), m_content.size() - from);
        m_window.resize(qsizetype(bytes));
        std::transform(m_content.begin() + from, m_content.begin() + from + bytes, m_window.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c; });
        m_windowStart = from;
        m_folded = std::string_view(m_window.constData(), bytes);
    }

    // The bytes folded at a time.
    static constexpr std::size_t kFoldedBytes = 64 * 1024;

    const std::string_view m_content;
    const std::string_view m_text;
    const bool m_ignoreCase;
    QByteArray& m_window;
    std::size_t m_windowStart = 0;
    std::string_view m_folded; // the window's bytes, from m_windowStart on
};

// Finds the lines of the piece's bytes that hold text (ASCII case ignored
// with ignoreCase, window the buffer of the folded bytes). The text holds no
// line feed, so the bytes are searched as a whole and only the lines around
// the hits are looked at.
void findLines(HitPiece& piece, const QByteArray& text, bool ignoreCase, QByteArray& window)
{
    const std::string_view content(piece.bytes.constData(), std::size_t(piece.bytes.size()));
    TextFinder finder(piece.bytes, text, ignoreCase, window);
    std::size_t start = 0; // of the line where the search goes on
    while (start < content.size()) {
        const std::size_t hit = finder.find(start);
        if (hit == std::string_view::npos)
            break;
        // The hit's line begins after the last line feed before it (an empty
        // text hits at start, which may be a line feed itself).
        const void* lineFeed = ::memrchr(content.data() + start, '\n', hit - start);
        const std::size_t begin =
            lineFeed ? std::size_t(static_cast<const char*>(lineFeed) - content.data()) + 1 : start;
        std::size_t end = content.find('\n', hit);
        if (end == std::string_view::npos)
            end = content.size();
        piece.lines.push_back({qsizetype(begin), qsizetype(end),
                               std::count(content.begin() + begin, content.begin() + end, ':')});
        start = end + 1;
    }
}

// The hit lines of the files grep read.
struct GreppedFiles {
    // Of each file, in the order of the files: its lines as grep prints them,
    // each ending in a line feed, without the file's path.
    std::vector<QByteArray> lines;
    // The files whose hits are in, from the first on: fewer than all when the
    // deadline cut grep short, the last of them then perhaps with only some.
    qsizetype reached = 0;
    bool cutShort = false;
};

// The path of a file shown in front of its hit lines, and a colon.
QString shownPrefix(const QByteArray& path)
{
    return Platform::bytesShownApart(path) + u':';
}

// Appends lines (each ending in a line feed) to text, each decoded on its own,
// with prefix in front.
void appendLines(QString& text, QByteArrayView lines, const QString& prefix)
{
    for (qsizetype at = 0; at < lines.size();) {
        const qsizetype end = lines.indexOf('\n', at);
        text += prefix;
        text += Platform::textOfBytes(lines.sliced(at, end - at).toByteArray());
        text += u'\n';
        at = end + 1;
    }
}

// Takes grep's output with file names apart ("-Z": each name ends with a NUL
// before its line) for the files of run, the first of which is at first in
// grepped: every complete line, also of output that a time-out cut short.
// Returns the place in run after the last file that had a hit; 0 for none.
qsizetype takeGrepOutput(QByteArrayView output, const QByteArrayList& run, qsizetype first,
                         GreppedFiles& grepped)
{
    QHash<QByteArray, qsizetype> places;
    for (qsizetype i = 0; i < run.size(); ++i)
        places.insert(run.at(i), i);
    qsizetype after = 0;
    // A file's lines come one after another: its name is looked up once.
    std::optional<QByteArrayView> lastName;
    qsizetype place = -1;
    while (!output.isEmpty()) {
        const qsizetype nameEnd = output.indexOf('\0');
        const qsizetype lineEnd = output.indexOf('\n', nameEnd + 1);
        if (nameEnd < 0 || lineEnd < 0)
            break;
        const QByteArrayView name = output.first(nameEnd);
        if (name != lastName) {
            lastName = name;
            place = places.value(name.toByteArray(), -1);
        }
        if (place >= 0) {
            grepped.lines[std::size_t(first + place)].append(
                output.sliced(nameEnd + 1, lineEnd - nameEnd));
            after = place + 1;
        }
        output = output.sliced(lineEnd + 1);
    }
    return after;
}

// Runs grep with options (its "-H" among them) over files until deadline:
// one run for them all, unless their paths are too many bytes for one. The
// paths go to xargs as bytes in a list, as no argument of a program can hold
// bytes that are no UTF-8; grep writes each line as it finds it, so that a
// time-out loses none of those found before it.
GreppedFiles grepFiles(const QStringList& options, const QByteArrayList& files,
                       const QDeadlineTimer& deadline)
{
    GreppedFiles grepped;
    grepped.lines.resize(std::size_t(files.size()));
    for (const QByteArrayList& run : inRuns(files)) {
        const int remaining = deadline.isForever() ? -1 : int(deadline.remainingTime());
        if (!deadline.isForever() && remaining <= 0) {
            grepped.cutShort = true;
            return grepped;
        }
        // A list that cannot be written leaves these files unread, as a
        // time-out would.
        QTemporaryFile list;
        const QByteArray names = run.join('\0') + '\0';
        if (!list.open() || list.write(names) != names.size() || !list.flush()) {
            grepped.cutShort = true;
            return grepped;
        }
        // grep ends with 2 when a file could not be read, also when others had
        // hits (xargs then with 123): its output is taken whatever its status.
        // Its complaints stay apart from the hits.
        const Platform::ProcessResult result =
            Platform::runProgram(u"xargs"_s,
                                 QStringList{u"-0"_s, u"-a"_s, list.fileName(), u"grep"_s, u"-Z"_s,
                                             u"--line-buffered"_s} +
                                     options,
                                 QString(), remaining, Platform::ErrorChannel::Apart);
        const qsizetype after = takeGrepOutput(result.output, run, grepped.reached, grepped);
        if (result.timedOut) {
            grepped.reached += after;
            grepped.cutShort = true;
            return grepped;
        }
        grepped.reached += run.size();
    }
    return grepped;
}

// What the search here made of some files: each file's hits, or none for a
// file that grep is to read; searched files from the first on, fewer than
// all when a piece of them was left unread (the deadline stopped it).
struct ReadHere {
    std::vector<std::optional<HitPiece>> hits;
    qsizetype searched = 0;
};

// Searches files here until deadline. The files are read side by side in
// contiguous pieces, one for each processor, of at least kFilesPerPiece
// files: a thread costs more than reading a few small files. A file keeps its
// bytes only when it has hits.
ReadHere hitsReadHere(const QByteArrayList& files, const QByteArray& text, bool ignoreCase,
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
    const QByteArray wanted = ignoreCase ? text.toLower() : text;
    const auto search = [&](qsizetype piece) {
        QByteArray window;
        qsizetype& i = stops[std::size_t(piece)];
        for (const qsizetype end = pieceStart(piece + 1); i < end && !deadline.hasExpired(); ++i) {
            const QByteArray& path = files.at(i);
            std::optional<QByteArray> content = plainContent(path);
            if (!content)
                continue;
            HitPiece& hits = read.hits[std::size_t(i)].emplace();
            hits.bytes = std::move(*content);
            findLines(hits, wanted, ignoreCase, window);
            if (hits.lines.empty())
                hits.bytes = QByteArray();
            else if (withFileNames)
                hits.prefix = shownPrefix(path);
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
        if (entry.isFolder || entry.isSpecial)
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
    return MapFiles{result.pathBytes, result.cutShort};
}

QStringList mapGrepArguments(const QString& text, bool ignoreCase, bool withFileNames)
{
    QStringList arguments;
    // "-a": a line that is no text in the locale is shown, not summed up as
    // "binary file matches"; "-D skip": a pipe, socket or device is opened
    // without waiting for it, and skipped.
    arguments << u"-a"_s << u"-D"_s << u"skip"_s;
    if (ignoreCase)
        arguments << u"-i"_s;
    arguments << (withFileNames ? u"-H"_s : u"-h"_s);
    // "-e" keeps a text that begins with "-" a pattern; "--" ends the options
    // before the files.
    arguments << u"-e"_s << text << u"--"_s;
    return arguments;
}

FoundHits readMapHits(const QString& text, bool ignoreCase, const QByteArrayList& files,
                      HitFile names, int timeoutMs)
{
    const bool withFileNames =
        names == HitFile::Always || (names == HitFile::WhenSeveral && files.size() > 1);
    const QDeadlineTimer deadline(timeoutMs);
    ReadHere here = isPlainText(text)
                        ? hitsReadHere(files, text.toLatin1(), ignoreCase, withFileNames, deadline)
                        : ReadHere{std::vector<std::optional<HitPiece>>(std::size_t(files.size())),
                                   files.size()};
    // One grep reads every file that was not read here; its hits then join
    // the others in the order of the files.
    QByteArrayList forGrep;
    std::vector<qsizetype> grepPlaces;
    for (qsizetype i = 0; i < here.searched; ++i) {
        if (!here.hits[std::size_t(i)]) {
            forGrep << files.at(i);
            grepPlaces.push_back(i);
        }
    }
    GreppedFiles grepped = grepFiles(mapGrepArguments(text, ignoreCase, true), forGrep, deadline);
    // Time ran out before every file was read: the hits end with the files
    // before the first one left unread.
    const qsizetype end =
        grepped.reached < forGrep.size() ? grepPlaces[std::size_t(grepped.reached)] : here.searched;
    FoundHits found;
    found.cutShort = grepped.cutShort || here.searched < files.size();
    std::size_t grepFile = 0;
    for (qsizetype i = 0; i < end; ++i) {
        std::optional<HitPiece>& fileHits = here.hits[std::size_t(i)];
        if (fileHits) {
            if (!fileHits->lines.empty())
                found.pieces.push_back(std::move(*fileHits));
            continue;
        }
        QByteArray& lines = grepped.lines[grepFile++];
        if (lines.isEmpty())
            continue;
        // The lines of files grep read one after another form one piece.
        if (found.pieces.empty() || !found.pieces.back().byGrep)
            found.pieces.push_back(HitPiece{.byGrep = true});
        appendLines(found.pieces.back().text, lines,
                    withFileNames ? shownPrefix(files.at(i)) : QString());
        lines = QByteArray();
    }
    return found;
}

MapHits grepMapFiles(const QString& text, bool ignoreCase, const QByteArrayList& files,
                     HitFile names, int timeoutMs)
{
    const FoundHits found = readMapHits(text, ignoreCase, files, names, timeoutMs);
    QString output;
    for (const HitPiece& piece : found.pieces) {
        output += piece.text;
        for (const LineSpan& line : piece.lines)
            output.append(piece.prefix)
                .append(QLatin1StringView(
                    QByteArrayView(piece.bytes).sliced(line.begin, line.end - line.begin)))
                .append(u'\n');
    }
    return MapHits{output.trimmed(), found.cutShort};
}

} // namespace Module1

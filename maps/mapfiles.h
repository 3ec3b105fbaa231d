#pragma once
// Finding map files and the lines in them that hold a text. The program walks
// the folders and keeps each file's path as its bytes until it is read; grep
// reads the files named in a list that xargs hands it, so no shell ever reads
// a folder, a file name or the search text.
#include "platform/process.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringList>

#include <vector>

namespace Module1 {

// Which entries a walk takes: those that are no folder, pipe, socket or
// device and whose name ends in ".map" (in the given case).
struct MapWalk {
    Qt::CaseSensitivity extensionCase = Qt::CaseInsensitive;
    // Hidden folders whose name holds "cache" (any case) are not entered.
    bool skipHiddenCaches = false;
};

struct MapFiles {
    QByteArrayList paths;  // in the file system's bytes, in byte order
    bool cutShort = false; // the time-out stopped the walk: paths found until then
};

// The map files below folders (missing ones skipped), in one walk.
MapFiles findMapFiles(const QStringList& folders, const MapWalk& walk = {},
                      int timeoutMs = Platform::kDefaultTimeoutMs);

// Whether a hit line carries its file's path and a colon in front.
enum class HitFile { Never, Always, WhenSeveral };

struct MapHits {
    // The lines that hold the text, separated by line feeds, with white space
    // at both ends of the whole removed; "" for none.
    QString lines;
    bool cutShort = false; // the time-out stopped grep: the hits until then
};

// grep's arguments, the files left out: the text is a basic regular
// expression, as grep reads it. grep shows the lines of a file it would take
// for binary as it shows any others, and skips a pipe, a socket or a device
// instead of waiting for it to open.
QStringList mapGrepArguments(const QString& text, bool ignoreCase, bool withFileNames);

// Where a hit line lies in the bytes of its piece, its line feed left out,
// and the colons in it, after each of which the report breaks the line.
struct LineSpan {
    qsizetype begin = 0;
    qsizetype end = 0;
    qsizetype colons = 0;
};

// Hit lines of a search, found in one file by the program or in files one
// after another by grep. A file's path is shown with Platform::bytesShownApart,
// so that no two paths read alike.
struct HitPiece {
    // Found here: the file's bytes, ASCII alone, in which the lines lie; the
    // file's path shown and a colon when the hits name their file, to be put
    // in front of each line; and the lines.
    QByteArray bytes;
    QString prefix;
    std::vector<LineSpan> lines;
    // Found by grep: its lines, each ending in a line feed, each as
    // Platform::textOfBytes shows it, its file's path shown and a colon in
    // front as asked.
    QString text;
    bool byGrep = false;
};

struct FoundHits {
    std::vector<HitPiece> pieces; // in the order of the files
    bool cutShort = false;        // the time-out stopped the search: the hits until then
};

// The lines of files (paths in the file system's bytes) that hold text. A
// file that cannot be read, or is no regular file, gives no hits and keeps
// none of the others from being reported. The time-out holds for all files
// together; a search it cuts short keeps every line found until then.
FoundHits readMapHits(const QString& text, bool ignoreCase, const QByteArrayList& files,
                      HitFile names, int timeoutMs);
// The lines that readMapHits finds, each as the report shows it.
MapHits grepMapFiles(const QString& text, bool ignoreCase, const QByteArrayList& files,
                     HitFile names, int timeoutMs = Platform::kDefaultTimeoutMs);

} // namespace Module1

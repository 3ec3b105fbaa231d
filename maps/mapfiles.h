#pragma once
// Finding map files and the lines in them that hold a text. The program walks
// the folders; grep reads the files with its arguments as a list, so no shell
// ever reads a folder, a file name or the search text.
#include "platform/process.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace Module1 {

// Which entries a walk takes: those that are no folder and whose name ends in
// ".map" (in the given case).
struct MapWalk {
    Qt::CaseSensitivity extensionCase = Qt::CaseInsensitive;
    // Hidden folders whose name holds "cache" (any case) are not entered.
    bool skipHiddenCaches = false;
};

struct MapFiles {
    QStringList paths;     // in byte order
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
// expression, as grep reads it.
QStringList mapGrepArguments(const QString& text, bool ignoreCase, bool withFileNames);

// Takes hit lines as the search finds them: whole lines, each ending in a line
// feed, in the order of the files.
using HitLines = std::function<void(QByteArray lines)>;

// Hands the lines of files that hold text to take, as they are found; true
// when the time-out cut the search short (the hits until then were handed
// on). A file that cannot be read gives no hits and keeps none of the others
// from being reported. The time-out holds for all files together.
bool readMapHits(const QString& text, bool ignoreCase, const QStringList& files, HitFile names,
                 int timeoutMs, const HitLines& take);
// The lines that readMapHits hands on, gathered.
MapHits grepMapFiles(const QString& text, bool ignoreCase, const QStringList& files, HitFile names,
                     int timeoutMs = Platform::kDefaultTimeoutMs);

} // namespace Module1

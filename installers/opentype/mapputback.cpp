#include "installers/opentype/mapputback.h"

#include "installers/opentype/runfolders.h"
#include "platform/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace Otfinst {

namespace {

// One rewrite of a map, as its script recorded it before it took place.
struct MapRewrite {
    QString map;
    QList<std::pair<qsizetype, QByteArray>> removed; // each line's place before, ascending
    QByteArrayList added;
};

// A line of a script's record; nothing when it is not one the script writes.
std::optional<MapRewrite> parseRewrite(const QByteArray& line)
{
    const QByteArrayList fields = line.split(' ');
    MapRewrite rewrite{QFile::decodeName(QByteArray::fromHex(fields.first())), {}, {}};
    for (const QByteArray& field : fields.mid(1)) {
        if (field.startsWith('+')) {
            rewrite.added << QByteArray::fromHex(field.mid(1));
            continue;
        }
        const qsizetype colon = field.indexOf(':');
        bool number = false;
        const qsizetype place = field.mid(1, colon - 1).toLongLong(&number);
        if (!field.startsWith('-') || colon < 2 || !number || place < 0)
            return std::nullopt;
        rewrite.removed.append({place, QByteArray::fromHex(field.mid(colon + 1))});
    }
    return rewrite;
}

// The rewrites that the scripts 0 to last recorded, in the order they were
// made. A line that a stop cut short was the record of a rewrite that never
// took place.
QList<MapRewrite> recordedRewrites(const QString& scriptFolder, int last)
{
    QList<MapRewrite> rewrites;
    for (int k = 0; k <= last; ++k) {
        QFile record(QDir(scriptFolder).filePath(mapLinesRecord(k)));
        if (!record.open(QIODevice::ReadOnly))
            continue;
        QByteArrayList lines = record.readAll().split('\n');
        lines.removeLast();
        for (const QByteArray& line : std::as_const(lines)) {
            if (std::optional<MapRewrite> rewrite = parseRewrite(line))
                rewrites << *rewrite;
        }
    }
    return rewrites;
}

// A map file's lines, each with its end, split where the script splits them
// (Python's bytes.splitlines): after "\n", "\r\n" and a lone "\r".
QByteArrayList mapFileLines(const QByteArray& bytes)
{
    QByteArrayList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes.at(i) == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n')
            ++i;
        if (bytes.at(i) == '\n' || bytes.at(i) == '\r') {
            lines << bytes.mid(start, i + 1 - start);
            start = i + 1;
        }
    }
    if (start < bytes.size())
        lines << bytes.mid(start);
    return lines;
}

// Undoes the rewrite on lines. False, leaving them as they are, when they do
// not hold its added lines in their order: it never took place (a stop came
// before), or others have taken its lines out since.
bool undo(QByteArrayList& lines, const MapRewrite& rewrite)
{
    QList<qsizetype> found;
    qsizetype from = 0;
    for (const QByteArray& line : rewrite.added) {
        from = lines.indexOf(line, from);
        if (from < 0)
            return false;
        found << from++;
    }
    for (auto at = found.crbegin(); at != found.crend(); ++at)
        lines.removeAt(*at);
    for (const auto& [place, line] : rewrite.removed)
        lines.insert(std::min(place, lines.size()), line);
    return true;
}

// Puts the map back as it was before its rewrites (in the order they were
// made), when it is a file of the run's folders reached as before the run.
// False when it is left to FolderSnapshot::takeBack: none of them took place,
// the run made the map and nothing else is in it, or it cannot be written.
bool putBackMap(const QString& map, const QList<MapRewrite>& rewrites,
                const Platform::FolderSnapshot& before)
{
    const QFileInfo info(map);
    QFile file(map);
    if (!before.holds(map) || info.isSymLink() || !info.isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    QByteArrayList lines = mapFileLines(file.readAll());
    bool undone = false;
    for (auto rewrite = rewrites.crbegin(); rewrite != rewrites.crend(); ++rewrite)
        undone = undo(lines, *rewrite) || undone;
    return undone && !lines.isEmpty() && Platform::writeFileAtomically(map, lines.join());
}

} // namespace

QStringList putBackMaps(const QString& scriptFolder, int last,
                        const Platform::FolderSnapshot& before)
{
    const QList<MapRewrite> rewrites = recordedRewrites(scriptFolder, last);
    QHash<QString, QList<MapRewrite>> byMap;
    QStringList maps;
    for (const MapRewrite& rewrite : rewrites) {
        const QString map = QDir::cleanPath(rewrite.map);
        if (!byMap.contains(map))
            maps << map;
        byMap[map] << rewrite;
    }
    QStringList putBack;
    for (const QString& map : std::as_const(maps)) {
        if (putBackMap(map, byMap.value(map), before))
            putBack << map;
    }
    return putBack;
}

} // namespace Otfinst

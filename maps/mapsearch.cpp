/*
 * Looks fonts up in two ways: by comparing the start of each line in the active pdftex.map, and by
 * grepping the map files found below the folders that mapSearchPlaces() names at the time of the
 * call. The greps differ only in their folders and in when a hit carries its file's path.
 */
#include "maps/mapsearch.h"

#include "core/module1.h"
#include "maps/mapfiles.h"
#include "maps/mapsearchstages.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace Module1 {

QStringList mapLinesOf(const QString& mapText, const QString& fontName)
{
    QStringList lines;
    if (fontName.isEmpty())
        return lines;
    // The blank keeps a name from matching longer ones: "cmr1" does not find the line of "cmr10".
    const QString start = fontName + u' ';
    for (QString line : mapText.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.startsWith(start))
            lines << line;
    }
    return lines;
}

QStringList searchpdftexmap(const QString& fontName)
{
    if (psfonts.isEmpty())
        return {};
    QFile map(psfonts + u"pdftex/updmap/pdftex.map"_s);
    if (!map.open(QIODevice::ReadOnly))
        return {};
    return mapLinesOf(QString::fromUtf8(map.readAll()), fontName);
}

QString searchsysmaps(const QString& target, int ci)
{
    const MapFiles maps = findMapFiles(mapSearchPlaces().systemMapFolders);
    return grepMapFiles(target, ci == 1, maps.paths, HitFile::Always).lines;
}

QString searchhomemaps(const QString& target, int ci)
{
    const MapFiles maps = findMapFiles({mapSearchPlaces().personalMapFolder});
    return grepMapFiles(target, ci == 1, maps.paths, HitFile::WhenSeveral).lines;
}

QString searchtexmfmaps(const QString& target, int ci)
{
    QStringList hits{searchsysmaps(target, ci), searchhomemaps(target, ci)};
    // An empty result left in the list would add a stray line feed to the joined text.
    hits.removeAll(QString());
    return hits.join(u'\n');
}

} // namespace Module1

/*
 * Queries the dvips map folder for map files and drops those below its updmap folder. The prefix
 * ends in a slash, so a sibling such as "updmap2" stays in.
 */
#include "maps/familymaps.h"

#include "platform/namequery.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace Module1 {

QStringList familyMapsInTexmfvar(const QString& texmfvar)
{
    const QString dvips = QFileInfo(texmfvar + u"/fonts/map/dvips"_s).absoluteFilePath();
    QStringList maps;
    for (const QString& path : Platform::nameQuery({dvips}, u"*.map"_s).paths) {
        if (!path.startsWith(dvips + u"/updmap/"_s))
            maps << path;
    }
    return maps;
}

} // namespace Module1

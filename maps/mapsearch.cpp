#include "maps/mapsearch.h"

#include "core/module1.h"

#include <QFile>

namespace Module1 {

QStringList mapLinesOf(const QString& mapText, const QString& fontName)
{
    QStringList lines;
    if (fontName.isEmpty())
        return lines;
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
    QFile map(psfonts + QStringLiteral("pdftex/updmap/pdftex.map"));
    if (!map.open(QIODevice::ReadOnly))
        return {};
    return mapLinesOf(QString::fromUtf8(map.readAll()), fontName);
}

} // namespace Module1

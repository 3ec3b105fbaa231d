/*
 * Turns each source entry into a path, reads that file whole as UTF-8 and collects its matching
 * lines. Results follow the order of the sources, and duplicates are kept.
 */
#include "fontnames/knownfontsearch.h"

#include <QFile>
#include <QFileInfo>

namespace KnownFontSearch {

QString sourcePath(const QString& entry, const QStringList& treeNames, const QStringList& treePaths)
{
    if (!entry.startsWith(u'{'))
        return entry;
    const qsizetype close = entry.indexOf(u'}');
    if (close < 0)
        return {};
    // For "{TEXMFDIST}/a.map" the brace closes at 10, so the name is the 9 characters from 1 and
    // "/a.map" is appended to the tree's path.
    const QString name = entry.mid(1, close - 1);
    for (qsizetype i = 0; i < treeNames.size() && i < treePaths.size(); ++i) {
        if (treeNames.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return treePaths.at(i) + entry.mid(close + 1);
    }
    return name;
}

QStringList matchingLines(const QString& text, const QString& search)
{
    QStringList lines;
    // An empty search would be found at position 0 of every line.
    if (search.isEmpty())
        return lines;
    for (const QString& line : text.split(u'\n')) {
        const qsizetype found = line.indexOf(search, 0, Qt::CaseInsensitive);
        if (found < 0)
            continue;
        const qsizetype at = line.indexOf(u'@');
        if (at < 0)
            lines << line;
        else if (found < at)
            lines << line.left(at);
    }
    return lines;
}

QStringList search(const QStringList& sources, const QStringList& treeNames,
                   const QStringList& treePaths, const QString& search)
{
    QStringList results;
    for (const QString& entry : sources) {
        // A relative path would depend on the program's working folder.
        const QString path = sourcePath(entry, treeNames, treePaths);
        if (path.isEmpty() || !QFileInfo(path).isAbsolute() || !QFileInfo(path).isFile())
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        results << matchingLines(QString::fromUtf8(file.readAll()), search);
    }
    return results;
}

} // namespace KnownFontSearch

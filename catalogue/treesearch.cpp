#include "catalogue/treesearch.h"

#include "core/module1.h"
#include "core/namesearch.h"
#include "core/texenv.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Module1 {

namespace {

// findByName as text, one path per line.
QString nameQuery(const QStringList& folders, const QString& pattern)
{
    return findByName(folders, pattern).join(u'\n');
}

// The trees the distribution installed, in search order: TEXMFDIST and on
// Debian its own tree (TEXMFDEBIAN) before it.
QStringList distributionFolders()
{
    QStringList trees = distributionTrees();
    if (!trees.contains(texmfdist))
        trees << texmfdist;
    return trees;
}

// The files among paths (one per line) that hold every piece of pattern, case
// ignored, and are not in known. A pattern that does not begin with "*" begins
// a name: "lmodern.sty" finds "lmodern.sty.bak", not "mlmodern.sty".
QStringList filesHoldingAll(const QString& paths, const QString& pattern,
                            const QSet<QString>& known)
{
    const QStringList pieces = patternPieces(pattern);
    const QString start =
        pattern.startsWith(u'*') || pieces.isEmpty() ? QString() : u'/' + pieces.first();
    QStringList kept;
    for (const QString& path : paths.split(u'\n', Qt::SkipEmptyParts)) {
        const bool holdsAll = path.contains(start, Qt::CaseInsensitive) &&
                              std::all_of(pieces.begin(), pieces.end(), [&](const QString& piece) {
                                  return path.contains(piece, Qt::CaseInsensitive);
                              });
        if (holdsAll && !known.contains(path) && !QFileInfo(path).isDir())
            kept << path;
    }
    return kept;
}

} // namespace

QStringList patternPieces(const QString& pattern)
{
    return pattern.split(u'*', Qt::SkipEmptyParts);
}

QString kpsewhichx(const QString& pattern)
{
    const QChar lineFeed(u'\n');
    // Without a per-release folder, TEXMFVAR and TEXMFCONFIG stand in for it.
    const QString impermanent = impermanentTree();
    const QStringList personal =
        impermanent.isEmpty() ? QStringList{texmfvar, texmfconfig} : QStringList{impermanent};
    QString result = nameQuery(personal + QStringList{texmfhome, texmfsysvar}, pattern);
    if (!result.isEmpty())
        result += lineFeed;
    result += nameQuery(QStringList{texmfsysconfig, texmflocal} + distributionFolders(), pattern);
    if (!result.isEmpty() && !result.endsWith(lineFeed))
        result += lineFeed;

    // Every entry of the system trees, filtered here: the pattern's pieces are
    // plain texts, never patterns of another program. A path found already is
    // not listed twice.
    const QStringList found = result.split(lineFeed, Qt::SkipEmptyParts);
    const QSet<QString> known(found.begin(), found.end());
    const QString everything = nameQuery(
        QStringList{texmfsysconfig, texmfsysvar, texmflocal} + distributionFolders(), u"*"_s);
    result += filesHoldingAll(everything, pattern, known).join(lineFeed);
    return result;
}

} // namespace Module1

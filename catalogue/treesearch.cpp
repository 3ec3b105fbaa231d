#include "catalogue/treesearch.h"

#include "core/module1.h"
#include "core/namesearch.h"
#include "core/texenv.h"

using namespace Qt::StringLiterals;

namespace Module1 {

namespace {

// findByName as text, one path per line.
QString nameQuery(const QStringList& folders, const QString& pattern)
{
    return findByName(folders, pattern).join(u'\n');
}

} // namespace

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
    result += nameQuery(QStringList{texmfsysconfig, texmflocal} + distributionTrees(), pattern);
    // The two steps cover every system tree: a walk of them all could only
    // find the same whole names again.
    if (!result.isEmpty() && !result.endsWith(lineFeed))
        result += lineFeed;
    return result;
}

} // namespace Module1

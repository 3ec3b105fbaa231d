#include "maps/updmapcopies.h"

#include "core/filedate.h"
#include "core/texenv.h"

namespace Module1 {

namespace {

// Appends the paths that lie in any of trees, tree by tree.
QStringList copiesIn(const QStringList& paths, QStringList trees)
{
    trees.removeDuplicates();
    QStringList copies;
    for (const QString& tree : std::as_const(trees)) {
        // An empty tree path would match every path through its "/".
        if (tree.isEmpty())
            continue;
        for (const QString& path : paths) {
            if (path.contains(tree + u'/'))
                copies << path;
        }
    }
    return copies;
}

} // namespace

UpdmapCopies sortUpdmapCopies(const QStringList& paths, const QMap<QString, QString>& texmfdict,
                              const QStringList& distributionTrees)
{
    const QString main = texmfdict.value(QStringLiteral("TEXMFMAIN"));
    QStringList system{texmfdict.value(QStringLiteral("TEXMFSYSCONFIG"))};
    for (const QString& tree : distributionTrees) {
        if (tree != main)
            system << tree;
    }
    system << main;
    return {copiesIn(paths, {texmfdict.value(QStringLiteral("TEXMFCONFIG")),
                             texmfdict.value(QStringLiteral("TEXMFHOME"))}),
            copiesIn(paths, system)};
}

QList<MapRow> copyRows(QChar prefix, const QStringList& paths, int first)
{
    QList<MapRow> rows;
    for (const QString& path : paths)
        rows << MapRow{QStringLiteral("[%1%2]").arg(prefix).arg(first++), path, sqlDate(path)};
    return rows;
}

MasterMapOrigin masterMapOrigin(const QString& folder)
{
    // The personal test comes first: the impermanent tree is a variable tree too.
    if (inPersonalTree(folder))
        return MasterMapOrigin::Personal;
    if (inSystemVarTree(folder))
        return MasterMapOrigin::SystemVar;
    return MasterMapOrigin::Distribution;
}

QString mapTabExplanation(const QList<MasterMapOrigin>& masterMaps, const QString& texliveyear,
                          int localRow)
{
    QString text;
    for (qsizetype i = 0; i < masterMaps.size(); ++i) {
        const QString label = QStringLiteral("[M%1]").arg(i);
        switch (masterMaps[i]) {
        case MasterMapOrigin::Personal:
            text += QStringLiteral("• The personal master font map ") + label +
                    QStringLiteral(" was most likely generated from [P0] using updmap.");
            break;
        case MasterMapOrigin::SystemVar:
            text += QStringLiteral("• The system master font map ") + label +
                    QStringLiteral(" was most likely generated from [S0] using updmap-sys.");
            break;
        case MasterMapOrigin::Distribution:
            text += QStringLiteral("• The system font map ") + label +
                    QStringLiteral(" was most likely from the TeX Live ") + texliveyear +
                    QStringLiteral(" distribution or an update thereof.");
            break;
        }
        // A label breaks lines at line feeds only.
        text += u'\n';
    }
    if (localRow >= 0)
        text += QStringLiteral("• There is an updmap-local.cfg [S%1]. Use 'tlmgr generate updmap' "
                               "(without quotes) to append to updmap.cfg.")
                    .arg(localRow);
    return text;
}

} // namespace Module1

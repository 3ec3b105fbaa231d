/*
 * Sorts the paths of updmap.cfg into personal and system copies, turns such lists into labelled
 * table rows, and words the text shown below them. The labels tie the parts together: copyRows
 * builds names such as [P0] and [S0], and mapTabExplanation cites rows in that form. The origin of
 * a master map is settled by its folder alone and then picks the sentence used for it.
 */
#include "maps/updmapcopies.h"

#include "core/filedate.h"
#include "core/texenv.h"

using namespace Qt::StringLiterals;

namespace Module1 {

namespace {

// Appends the paths that lie in any of trees, tree by tree.
QStringList copiesIn(const QStringList& paths, QStringList trees)
{
    // The first of equal trees keeps its place, so a distribution tree that is also TEXMFSYSCONFIG
    // does not list its paths a second time.
    trees.removeDuplicates();
    QStringList copies;
    for (const QString& tree : std::as_const(trees)) {
        // An empty tree path would match every path through its "/".
        if (tree.isEmpty())
            continue;
        // The added slash keeps the tree /a/texmf from matching /a/texmf-dist/web2c/updmap.cfg.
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
    const QString main = texmfdict.value(u"TEXMFMAIN"_s);
    QStringList system{texmfdict.value(u"TEXMFSYSCONFIG"_s)};
    for (const QString& tree : distributionTrees) {
        // TEXMFMAIN is held back here and appended after the loop, so it comes last wherever the
        // search path has it: the trees A, M, B with M as main give TEXMFSYSCONFIG, A, B, M.
        if (tree != main)
            system << tree;
    }
    system << main;
    return {copiesIn(paths, {texmfdict.value(u"TEXMFCONFIG"_s), texmfdict.value(u"TEXMFHOME"_s)}),
            copiesIn(paths, system)};
}

QList<MapRow> copyRows(QChar prefix, const QStringList& paths, int first)
{
    QList<MapRow> rows;
    // The number goes up with each row: prefix S and first 2 give [S2], [S3] and so on.
    for (const QString& path : paths)
        rows << MapRow{u"[%1%2]"_s.arg(prefix).arg(first++), path, sqlDate(path)};
    return rows;
}

MasterMapOrigin masterMapOrigin(const QString& folder)
{
    // The personal test comes first: the impermanent tree is a variable tree too.
    if (inPersonalTree(folder))
        return MasterMapOrigin::Personal;
    if (inSystemVarTree(folder))
        return MasterMapOrigin::SystemVar;
    // A folder in neither kind of tree ends up here without a test of its own.
    return MasterMapOrigin::Distribution;
}

QString mapTabExplanation(const QList<MasterMapOrigin>& masterMaps, const QString& texliveyear,
                          int localRow)
{
    QString text;
    for (qsizetype i = 0; i < masterMaps.size(); ++i) {
        // The label is the position in masterMaps, so that list has to be in the order of the [M]
        // rows.
        const QString label = u"[M%1]"_s.arg(i);
        switch (masterMaps[i]) {
        case MasterMapOrigin::Personal:
            text += u"• The personal master font map "_s + label +
                    u" was most likely generated from [P0] using updmap."_s;
            break;
        case MasterMapOrigin::SystemVar:
            text += u"• The system master font map "_s + label +
                    u" was most likely generated from [S0] using updmap-sys."_s;
            break;
        case MasterMapOrigin::Distribution:
            text += u"• The system font map "_s + label + u" was most likely from the TeX Live "_s +
                    texliveyear + u" distribution or an update thereof."_s;
            break;
        }
        // A label breaks lines at line feeds only.
        text += u'\n';
    }
    // Row 0 counts as a row; only a negative number leaves the line out.
    if (localRow >= 0)
        text += u"• There is an updmap-local.cfg [S%1]. Use 'tlmgr generate updmap' "
                "(without quotes) to append to updmap.cfg."_s.arg(localRow);
    return text;
}

} // namespace Module1

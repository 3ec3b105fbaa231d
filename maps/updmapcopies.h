#pragma once
// Where the copies of updmap.cfg lie, and what the "Map" tab says about the
// master font maps.
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "core/scanresult.h"

namespace Module1 {

// The copies of updmap.cfg that the "Map" tab lists, in row order.
struct UpdmapCopies {
    QStringList personal; // in TEXMFCONFIG, then in TEXMFHOME
    // in TEXMFSYSCONFIG, then in the distribution's other trees of the search
    // path (Debian's own, whose copy updmap reads next), then in TEXMFMAIN
    QStringList system;
};

// Sorts the paths that "kpsewhich -all updmap.cfg" prints by tree: for each
// tree in turn, the paths (in the order given) that contain the tree's path
// followed by "/". The variables' trees are looked up in texmfdict by name;
// distributionTrees are those of the search path in search order (TEXMFMAIN
// among them or not). A tree that is missing or empty takes no path, a tree
// named twice is taken once, and paths in no such tree are left out.
UpdmapCopies sortUpdmapCopies(const QStringList& paths, const QMap<QString, QString>& texmfdict,
                              const QStringList& distributionTrees);

// The rows of copies: labels prefix + number from first on, the path, the
// file's date.
QList<MapRow> copyRows(QChar prefix, const QStringList& paths, int first = 0);

// Where a master font map was made.
enum class MasterMapOrigin {
    Personal,     // in a personal tree, by updmap-user
    SystemVar,    // in the system variable tree, by updmap-sys
    Distribution, // anything else: shipped with TeX Live
};

// The origin of the master maps in folder, by the trees of the last scan.
MasterMapOrigin masterMapOrigin(const QString& folder);

// The explanation below the lists: one line per master map [M0], [M1] ...,
// each ending with a line break, then, when localRow is not negative, the
// line about updmap-local.cfg at row [S<localRow>] without a line break.
QString mapTabExplanation(const QList<MasterMapOrigin>& masterMaps, const QString& texliveyear,
                          int localRow);

} // namespace Module1

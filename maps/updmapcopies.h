#pragma once
// Where the copies of updmap.cfg lie, and what the "Map" tab says about the
// master font maps.
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace Module1 {

// The copies of updmap.cfg that the "Map" tab lists, in row order.
struct UpdmapCopies {
    QStringList personal; // in TEXMFCONFIG, then in TEXMFHOME
    QStringList system;   // in TEXMFSYSCONFIG, then in TEXMFMAIN
};

// Sorts the paths that "kpsewhich -all updmap.cfg" prints by tree: for each
// tree in turn, the paths (in the order given) that contain the tree's path
// followed by "/". Trees are looked up in texmfdict by variable name; a tree
// that is missing or empty takes no path. Paths in no such tree are left out.
UpdmapCopies sortUpdmapCopies(const QStringList& paths, const QMap<QString, QString>& texmfdict);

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

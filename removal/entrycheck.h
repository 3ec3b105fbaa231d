#pragma once
// The checks that come before anything of a family is deleted: every name is a
// plain folder name, and every entry and the map file, links resolved, lie
// inside their tree.
#include <QString>
#include <QStringList>

namespace FontRemoval {

// Why nothing is removed: a supplier or family name, or a map file name, that
// is not plain (see Platform::isPlainName and Module1::isPlainMapName).
QString notPlainNameMessage(const QString& name);
QString notPlainMapMessage(const QString& name);

// One entry of the removal list found in one tree.
struct FoundEntry {
    QString tree;  // the tree as the removal names it
    QString entry; // relative to the tree
    QString path;  // the resolved absolute path that is saved and deleted
};

struct Resolution {
    QList<FoundEntry> found; // the entries that exist, tree after tree, in list order
    QString mapPath;         // the resolved map file; "" without one
    QString refusal;         // why nothing may be deleted (then nothing else is set); "" when
                             // all is well
};

// Resolves the entries in each existing tree and the map file (when not
// empty), which must lie in one of the trees. An entry whose folders or
// which itself lead out of the tree, or the tree itself, is refused; so is a
// map file outside the trees. Entries that do not exist are left out.
Resolution resolveEntries(const QStringList& trees, const QStringList& entries,
                          const QString& mapPath);

} // namespace FontRemoval

#pragma once
// The installed families as the font uninstaller sees them: the visible
// sub-folders of "fonts/tfm" (the suppliers) and of a supplier's folder there
// (its families), in the trees of the chosen location.
#include <QString>
#include <QStringList>

namespace FontRemoval {

// The names of the visible sub-folders of the folder reached from tree by the
// steps, in the order the file system gives them. Empty when the tree or a
// step is missing or no folder. Plain files and hidden folders are left out;
// a link to a folder counts as a folder.
QStringList visibleSubfolders(const QString& tree, const QStringList& steps);

// Sorts names without regard to case; names that differ only in case keep
// their order.
void sortWithoutCase(QStringList& names);

} // namespace FontRemoval

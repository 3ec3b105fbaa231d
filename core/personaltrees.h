#pragma once
// The personal-tree steps of the start-up scan: the impermanent personal tree
// (tested, created or repaired) and the permanent personal tree (created when
// missing, checked for files that do not belong there).
#include <QString>
#include <QStringList>

namespace Module1 {

// False when the program has been told to end.
bool checkImpermanentTree();
bool checkPermanentTree();

// The folders of a new permanent personal tree below its top, in the order
// they are made.
const QStringList& permanentTreeFolders();

} // namespace Module1

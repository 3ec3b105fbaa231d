#pragma once
// The two maintenance commands of the File menu: deleting the impermanent
// personal tree, and emptying TEXMFVAR of its files. Both act only on the
// resolved folder they name, never on "/" or the home folder.
#include <QString>

namespace Module1 {

// Asks, then deletes the impermanent personal tree (the folder above TEXMFVAR
// inside the home folder) and creates TEXMFVAR and TEXMFCONFIG again, empty.
void deletehiddenfolder();
// Deletes every file below TEXMFVAR, at any depth, and keeps its folders;
// asks first when ask is true.
void deleteTexmfvar(bool ask);

// The command line of deletehiddenfolder: removes tree, then makes the two
// trees again even when the removal failed.
QString deleteHiddenFolderCommand(const QString& tree, const QString& texmfvar,
                                  const QString& texmfconfig);
// The command line of deleteTexmfvar: removes every regular file below folder.
QString deleteFilesCommand(const QString& folder);

} // namespace Module1

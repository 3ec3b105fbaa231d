#pragma once
// The two maintenance commands of the File menu: deleting the impermanent
// personal tree, and emptying TEXMFVAR of its files. Both act only on the
// resolved folder they name, never on "/" or the home folder.
#include <QString>

namespace Module1 {

// Asks, then deletes the impermanent personal tree (TeX Live's per-release
// folder that holds TEXMFVAR) and creates TEXMFVAR and TEXMFCONFIG again,
// empty but for TEXMFVAR's own lock file of the user's trees, which the job
// holds while it deletes. Without such a tree it says so and deletes
// nothing; so it does while another job holds that lock.
void deletehiddenfolder();
// Deletes every file and link below TEXMFVAR, at any depth, and keeps its
// folders, except updmap's output folders, removed with the links in them
// (which would point at deleted maps and still be found); TEXMFVAR's own lock
// file of the user's trees, which the job holds, stays. Asks first when ask
// is true, after the caller's reason when one is given. Refuses, saying why,
// a TEXMFVAR that texmfvarRefusal objects to, and deletes nothing while
// another job holds the lock. False only when the user answered No.
bool deleteTexmfvar(bool ask, const QString& reason = {});

// Why the files below a TEXMFVAR must not be deleted: it is not strictly
// inside the home folder (links resolved), it is a link, or it holds
// TEXMFHOME, the Documents folder or the configuration folder. "" when none.
QString texmfvarRefusal(const QString& texmfvarPath, const QString& homeFolder);

// The command line of deletehiddenfolder: removes everything in tree but
// texmfvar's lock file of the user's trees (a plain file) and the folders
// that lead to it, links never followed, then makes the two trees again even
// when the removal failed, u=rwx,go=rx whatever the umask. texmfvar is
// written starting with tree.
QString deleteHiddenFolderCommand(const QString& tree, const QString& texmfvar,
                                  const QString& texmfconfig);
// The command line of deleteTexmfvar: removes every regular file below
// folder but its own lock file of the user's trees (folders and links stay),
// then updmap's output folders below it, reached through no link: nothing
// outside folder is removed.
QString deleteFilesCommand(const QString& folder);

} // namespace Module1

#pragma once

#include <QString>

namespace Module1 {

// The installer's file operations. Each gives 0 on success and the
// system's error number otherwise, as the log reports it.

// Creates the folder and the parents it lacks.
int makeFolder(const QString& path);
// The same in a TeX tree: each folder it makes gets u=rwx,go=rx, whatever the
// umask, as every install gives what it puts into a tree.
int makeTreeFolders(const QString& path);

// Copies a file to a temporary name beside the target and renames it over
// the target, with the source's permissions: a failed copy leaves the old
// target as it was. Temporaries of the target that an ended run left are
// removed first.
int copyFileReplacing(const QString& source, const QString& target);

// Copies the files at the top level of a folder into another, replacing
// files of the same name.
int copyTopLevelFiles(const QString& sourceFolder, const QString& targetFolder);

// Where a tree copy stopped: the system's error number and the path it
// failed on; code 0 when the copy is complete.
struct TreeCopyFailure {
    int code = 0;
    QString path;
    // The target holds a link where the source has a folder: the copy stops
    // there rather than write where the link leads.
    bool linkInTheWay = false;
};

// Copies a folder's contents over another folder: files of the same path are
// replaced, other files stay. Links are copied as links, replacing a file or
// link of the same path. It is a TeX tree's copy: whatever the umask or the
// source's modes, the folders it makes get u=rwx,go=rx and the files
// u=rw,go=r (u=rwx,go=rx for one that someone may run).
TreeCopyFailure copyTreeOver(const QString& sourceFolder, const QString& targetFolder);

// Removes a folder with everything in it; a missing folder is no error.
int removeTree(const QString& path);

// The text of an error number.
QString errorText(int code);
// The number with its text, as a message shows it: "13 (Permission denied)".
QString numberedErrorText(int code);

} // namespace Module1

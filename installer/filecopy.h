#pragma once

#include <QByteArray>
#include <QString>

class QFile;

namespace Module1 {

// The installer's file operations. Each gives 0 on success and the
// system's error number otherwise, as the log reports it.
//
// What they make and write is readable by every user and writable by its
// owner alone, whatever the umask and the modes of the installer's own files:
// folders and programs (files that someone may run) get u=rwx,go=rx, other
// files u=rw,go=r. A folder that was there keeps its mode.

// Creates the folder and the parents it lacks.
int makeFolder(const QString& path);

// Copies a file to a temporary name beside the target and renames it over
// the target: a failed copy leaves the old target as it was. Temporaries of
// the target that an ended run left are removed first.
int copyFileReplacing(const QString& source, const QString& target);

// Writes contents to the target the same way.
int writeFileReplacing(const QString& target, const QByteArray& contents);

// Opens file, whose name is set, for appending; makes it when it is missing.
int openForAppending(QFile& file);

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
// link of the same path.
TreeCopyFailure copyTreeOver(const QString& sourceFolder, const QString& targetFolder);

// Removes a folder with everything in it; a missing folder is no error.
int removeTree(const QString& path);

// The text of an error number.
QString errorText(int code);
// The number with its text, as a message shows it: "13 (Permission denied)".
QString numberedErrorText(int code);

} // namespace Module1

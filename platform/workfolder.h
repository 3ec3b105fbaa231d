#pragma once
#include <QByteArray>
#include <QString>

namespace Platform {

// Makes a new folder "tmp" + seven random digits inside parent. The folder is
// created exclusively: an existing name is never reused. It is the user's
// alone (0700), whatever the umask: what the program stages in it is
// installed, as root for a system tree, and the modes of what is made inside
// come from the umask, an archive or a copy, so no other user may enter it.
// Returns its absolute path, or the empty string when parent is not a
// writable folder or the mode could not be set.
QString makeWorkFolder(const QString& parent);
// The same, named prefix + a number of that many digits (1 to 9) that does
// not begin with 0.
QString makeWorkFolder(const QString& parent, const QString& prefix, int digits);

// A folder the program made for its own files, as it was made: its device
// and inode tell it from another folder, or a link, that later took its name.
struct WorkFolder {
    QString path; // absolute; "" when none was made
    quint64 device = 0;
    quint64 inode = 0;

    // Why path no longer names the folder that was made, for the user: it
    // names the folder and what changed (gone, a link, another folder, its
    // owner no longer the program's user, its modes no longer 0700) and says
    // that nothing in it is used. "" while it is still that folder.
    QString replaced() const;
};

// Whether folder is still the folder that was made; when it is not, the
// user is told why (WorkFolder::replaced).
bool checkWorkFolder(const WorkFolder& folder);

// Makes a work folder as makeWorkFolder does, for a job that later runs or
// reads what it puts there: nothing is made in a parent that users other
// than its owner may write to (othersMayWrite), since they could put a
// folder of their own in its place. refusal then tells the user why, which
// folder it is, its owner and modes and what would make it safe. An empty
// path when nothing was made; refusal is "" when the folder could not be
// made for another reason.
WorkFolder makeJobFolder(const QString& parent, QString* refusal);
WorkFolder makeJobFolder(const QString& parent, const QString& prefix, int digits,
                         QString* refusal);

// A work folder's files are written plainly, replacing a file of the same
// name: the next step of the run reads them, so they are not forced to the
// disk first as the atomic writer and QFile::copy do. False when the file
// cannot be written (or the source read).
bool writeWorkFile(const QString& path, const QByteArray& bytes);
// The copy keeps the source's permissions.
bool copyWorkFile(const QString& from, const QString& to);

} // namespace Platform

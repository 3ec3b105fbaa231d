#pragma once
// Renaming the Type 1 font and AFM files of one folder to Berry names: which
// files take part, the new base name proposed for each base name, and the
// renaming itself, which never replaces a file.
#include <QList>
#include <QString>
#include <QStringList>

namespace BerryRenamer {

// A file directly inside the folder whose name has exactly one "." and the
// extension afm, pfb or pfa (case ignored).
bool participates(const QString& fileName);

// What a folder offers for renaming.
struct Scan {
    QStringList fn;        // the participating files' names, in listing order
    QStringList slst;      // their distinct base names (case ignored, first form kept), sorted
    QStringList proposals; // the proposed new base name of each element of slst, or ""
};

// Lists the folder's participating files and proposes a Berry name for each
// base name: the font database's, else the FontName of the base name's AFM
// file, else of its PFB file, else of its PFA file.
Scan scanFolder(const QString& folder);

// A file that was left with its name, and why.
struct Skipped {
    QString file;   // its name
    QString reason; // "ptmr8a.afm exists already", ...
};

// Renames every file of fn whose base name has a non-empty new base name
// (newNames parallel to slst, blanks at the ends removed) to that name and its
// extension in lower case. A new name that is no plain path component
// (Platform::isPlainPathComponent), and a target name that another file has
// (an earlier rename's included), skip the file. Answers the skipped files; a
// file gone meanwhile is skipped silently.
QList<Skipped> renameFiles(const QString& folder, const QStringList& fn, const QStringList& slst,
                           const QStringList& newNames);

// The message that names the skipped files; "" when none.
QString skippedReport(const QList<Skipped>& skipped);

} // namespace BerryRenamer

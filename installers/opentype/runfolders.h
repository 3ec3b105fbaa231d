#pragma once
// Where the otfinst scripts write, so that "Prepare", "Run otfinst" and
// "Install" agree on it, and what they wrote there: a run that does not end
// whole takes back the files its scripts name, and only in the family's
// fd/sty folder inside TEXMFHOME and the folders below TEXMFVAR that
// otftotfm fills for the family's vendor and typeface, and puts the vendor's
// map back as it was.
#include "platform/foldersnapshot.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace Otfinst {

// The fd/sty folder field split into its parent path below TEXMFHOME and its
// last folder: "/tex/latex/minion/" and "tex/latex/minion" both give
// {"tex/latex", "minion"}.
struct FdStyFolder {
    QString parent; // without a leading or trailing "/"
    QString leaf;
    QString relative() const { return parent + u'/' + leaf; }
};
// The trimmed field split at "/", empty pieces dropped; nothing unless it
// names a folder of a family's own below "tex": three plain folder names or
// more, the first "tex". A TDS folder that every package shares (tex,
// tex/latex) lies fewer than three levels deep, and nothing below "fonts"
// holds fd and sty files: its folders hold the fonts and metrics of a
// vendor's every family.
std::optional<FdStyFolder> splitFdStyFolder(const QString& field);
// Why splitFdStyFolder refuses the field, in plain words.
QString fdStyFolderRule(const QString& field);

// The fd/sty folder that the field names inside texmfhome, or why it cannot
// be one. "Prepare" offers to empty it, so it is a folder of the family's own
// (splitFdStyFolder) that no link on its way leads elsewhere.
struct CheckedFdFolder {
    QString path;    // "" when refused
    QString refusal; // why, for the user
};
CheckedFdFolder checkFdFolder(const QString& field, const QString& texmfhome);

// The folders below TEXMFVAR's "fonts" in which otftotfm keeps one folder per
// vendor.
QStringList vendorKinds();

// The folders a run of the scripts writes: the checked fd/sty folder and,
// when texmfvar is known, the vendor's folder of each kind below its
// "fonts", where the metrics, virtual fonts and Type 1 fonts lie in a folder
// of the typeface's name. vendor and typeface are plain names (Prepare checks
// them); with another, the folders below texmfvar are left out.
QStringList runFolders(const QString& fdFolder, const QString& texmfvar, const QString& vendor,
                       const QString& typeface);

// The name of the list, in the script folder, of the paths that script number
// k writes into the trees, each named before it is written: its path
// followed by a NUL.
QString writtenList(int k);
// The name of the record, in the script folder, of how script number k
// changes the maps it rewrites, each change recorded before the map is
// replaced: a line per rewrite, its fields in hex and apart by blanks, the
// map's path first, then "-" + place + ":" + line for each line taken out
// (place: its index among the map's lines before) and "+" + line for each
// line added at its end.
QString mapLinesRecord(int k);
// The paths that the lists of the scripts 0 to last name, in their order.
QStringList writtenByScripts(const QString& scriptFolder, int last);
// Removes the lists and records of the scripts 0 to last, which an earlier
// run left; the path of one that stays, "" when none does.
QString removeWrittenLists(const QString& scriptFolder, int last);

// Takes back what the scripts 0 to last wrote, after a run that did not end
// whole; before holds the run's folders as they were before it. Each map
// they rewrote is put back as it was (see putBackMaps); a map they made that
// holds nothing else goes. The other files they name go by
// FolderSnapshot::takeBack, and so do
// the folders beside the scripts in which otftotfm worked ("staged-*"),
// which a stop leaves. What stays is named.
Platform::LeftBehind takeBackRun(const QString& scriptFolder, int last,
                                 const Platform::FolderSnapshot& before);

} // namespace Otfinst

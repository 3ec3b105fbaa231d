#pragma once
// The choices of the MinionPro installation, without running anything: which
// of the user's files it takes, how much of the family they hold, which
// encoding and metric archives that calls for, where its folder dialog starts,
// and the folders and file names of its TDS tree.
#include <QString>
#include <QStringList>
#include <QUrl>

namespace MinionPro {

// The family's folder below a font type's folder in the TDS.
inline constexpr QLatin1StringView kFamilyFolder{"adobe/MinionPro"};
// The fonts the encoding archive and the version are read from.
inline constexpr QLatin1StringView kRegular{"MinionPro-Regular.otf"};
inline constexpr QLatin1StringView kItalic{"MinionPro-It"};

// Whether a file in the chosen folder is one of the family's fonts: its name
// begins with "MinionPro" and ends with ".otf", both in any case.
bool isFamilyFont(const QString& name);
// What the user is told when the chosen folder holds no kRegular: which
// files were looked for, and where.
QString noRegularFont(const QString& folder);

// How much of the family the font names hold: 0 the base set, 1 the full set
// (a name holds "semibold"), 2 the optical sizes (a name holds "Capt" but not
// "semibold"); any case.
int extentLevel(const QStringList& names);

// The metric archives for an extent level, in the order they are fetched.
QStringList metricArchives(int extentLevel);

// The version number in "otfinfo -v" output: the second word of the second
// ";"-separated field ("Version 1.001;PS 001.000;..." gives "001.000"); ""
// when there is none.
QString versionNumber(const QString& versionText);

// The encoding archive: "attachment.zip" for fonts with a script l glyph,
// else by version ("001.000", "001.001", any other).
QString encodingArchive(const QString& version, bool scriptL);

// Whether t1rawafm output lists a glyph named "uni2113" (script small l).
bool hasScriptL(const QString& afm);

// Whether t1dotlessj ended so because the font has a dotless j already;
// then there is no companion font to make.
bool hasDotlessJ(const QString& t1dotlessjOutput);

// The companion font that t1dotlessj makes of a font base name.
QString dotlessJName(const QString& baseName);

// Where the folder dialog starts: the folder of the first found path that
// lies in no font folder ("/fonts/", any case) and not under "/usr/"; else
// fallback.
QString dialogStart(const QStringList& foundPaths, const QString& fallback);

// The folders of the TDS skeleton below tds, in the order they are made.
QStringList tdsFolders(const QString& tds);
// The folder the Type 1 fonts go to below tds.
QString type1Folder(const QString& tds);

// The address of an archive: base with a "/" after it when it has none, then
// the archive's name as one path segment.
QUrl archiveUrl(const QString& base, const QString& archive);

} // namespace MinionPro

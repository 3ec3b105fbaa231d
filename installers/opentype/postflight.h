#pragma once
// "updmap" of the OpenType installer without a window: the removal of what
// the scripts left in TEXMFVAR, and the report after the family's map was
// enabled: other copies of its package in the trees LaTeX searches, and the
// preamble lines that load it.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Otfinst {

// The encodings of the installed metric files: each name's part before its
// first "-", each once (case ignored, the first spelling kept), in order.
QStringList encodingNames(const QStringList& tfmNames);

// Whether the text of a package the scripts wrote makes old-style figures
// its default (they do so only when every face of the family has them).
bool oldStyleByDefault(const QByteArray& package);

// The six usage lines the report writes to the log; the options line names
// the default figures.
QStringList usageLines(const QStringList& encodings, const QString& shortname, bool oldStyle);

// Removes TEXMFVAR's "fonts" folder, only when it is a folder (not a link)
// directly inside texmfvar. True when none is left.
bool removeVarFonts(const QString& texmfvar);

// The report: logs the search for other copies of shortname + ".sty" in
// TEXMFLOCAL and TEXMFHOME (a message when there is more than one), and the
// usage lines with the encodings of the metric files installed under vendor
// in TEXMFHOME (method 0) or TEXMFLOCAL.
void postflight(const QString& shortname, const QString& vendor, int method);

} // namespace Otfinst

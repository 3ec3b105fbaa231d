#pragma once
// The files that the TFM examiner and the math alphabet build make in a work
// folder: copies of the TFM and VF files that kpsewhich finds, their property
// lists (tftopl, vftovp), the virtual fonts made back (vptovf) and the font
// table document. Every program runs with an argument list in the
// work folder; names reach them as "./name.ext", never as options. A name
// that is not plain (Platform::isPlainName) fetches and makes nothing.
#include "platform/process.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

namespace TfmWorkFiles {

// Copies the file that kpsewhich finds for name + extension into folder,
// replacing an earlier copy; false when kpsewhich finds none or the copy fails.
bool fetch(const QString& folder, const QString& name, const QString& extension);

// name.vf, name.tfm -> name + output (".vpl", or ".pl" for a property list
// read as a font's own).
QStringList vftovpArguments(const QString& name, const char* output = ".vpl");
QStringList tftoplArguments(const QString& name);
// name.vpl -> name.vf, name.tfm.
QStringList vptovfArguments(const QString& name);

// Fetches name.tfm and name.vf of each name, with one lookup for all, and
// makes name.vpl from them (an older name.vpl is removed first): each name
// whose VPL was made maps to its path.
QHash<QString, QString> makeVpls(const QString& folder, const QStringList& names);
// Makes name.pl from the copy of name.tfm in folder. Nothing is made or
// fetched outside a folder: an empty folder fails.
Platform::ProcessResult makePl(const QString& folder, const QString& name);

// The font table document "test.tex" for name.
QByteArray fontTableDocument(const QString& name);

} // namespace TfmWorkFiles

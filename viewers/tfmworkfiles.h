#pragma once
// The files the TFM examiner makes in its work folder: copies of the TFM and
// VF files that kpsewhich finds, their property lists (tftopl, vftovp) and
// the font table document. Every program runs with an argument list in the
// work folder; names reach them as "./name.ext", never as options.
#include "platform/process.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace TfmWorkFiles {

// Whether a font name may name a file in the work folder: not empty, no "/",
// not "." or "..".
bool isPlainName(const QString& name);

// Copies the file that kpsewhich finds for name + extension into folder,
// replacing an earlier copy; false when kpsewhich finds none or the copy fails.
bool fetch(const QString& folder, const QString& name, const QString& extension);

QStringList vftovpArguments(const QString& name);
QStringList tftoplArguments(const QString& name);

// Fetches name.tfm and name.vf and makes name.vpl from them; its path, or ""
// when it was not made (an older name.vpl is removed first).
QString makeVpl(const QString& folder, const QString& name);
// Makes name.pl from the copy of name.tfm in folder. Nothing is made or
// fetched outside a folder: an empty folder fails.
Platform::ProcessResult makePl(const QString& folder, const QString& name);

// The font table document "test.tex" for name.
QByteArray fontTableDocument(const QString& name);
QStringList pdflatexArguments();

} // namespace TfmWorkFiles

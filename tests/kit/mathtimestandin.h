#pragma once
// A stand-in for the commercial MathTime Pro 2 fonts, made from Computer
// Modern under the names the MathTime window expects: mt2mitx and mt2mbt as
// virtual fonts that map every character one to one onto cmmi10 and cmbx10,
// their property lists for fontinst, the encoding files mt2mi.etx and
// mt2mb.etx, and a small mtpro2.sty that holds the six marker lines the
// package rewrite looks for. A dummy mt2mbt.pfb marks the full font set; the
// stand-in is the Lite set without it.
#include <QString>

namespace MathTimeStandIn {

enum class FontSet { Lite, Full };

// Builds the stand-in into the tree texmf (normally the sandbox TEXMFHOME).
// False, with the reason in error, when a step failed.
bool install(const QString& texmf, FontSet set = FontSet::Lite, QString* error = nullptr);

// The stand-in mtpro2.sty's text.
QByteArray packageText();

// Copies support/TDS of the application folder into texmf, as the installer
// places it in TEXMFHOME. False when a file could not be copied.
bool installSupportTree(const QString& texmf);
// Makes folder an application folder like the program's whose support tree
// lacks the file named missing: its other entries are links to the
// program's, its TDS a copy. "" on success, else why not.
QString makeAppFolderWithout(const QString& folder, const QString& missing);

// The sandbox's TEXMFHOME, as kpsewhich reports it.
QString sandboxTexmfHome();

} // namespace MathTimeStandIn

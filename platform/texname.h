#pragma once
// Names and texts from outside (a font's family name, a file name, a line of
// a catalogue) that the installers write into TeX sources: checked or escaped
// here, so that TeX reads them as names and text, never as commands.
#include <QString>
#include <optional>

namespace Platform {

// Whether name may stand in TeX source where TeX reads a name (a package, a
// font family code): ASCII letters and digits, at least one.
bool isTeXName(const QString& name);

// Whether name may stand in TeX source and in a font map as a file name (a
// metric or a font program): ASCII letters, digits and ". _ + -", at least
// one, not beginning with "." or "-".
bool isTeXFileName(const QString& name);

// Whether name may stand in a font map as a font's PostScript name, which
// dvips copies into its output as a literal name: printable ASCII, at least
// one character, without blanks and without the characters that end a name
// there or start another field in the map line: ( ) < > [ ] { } / % and ".
bool isPostScriptName(const QString& name);

// What the user is told about a PostScript name that isPostScriptName
// refuses, found in source (a font or map file named for the user).
QString postScriptNameRefusal(const QString& name, const QString& source);

// The text as TeX typesets it: the characters TeX reads as commands escaped.
QString texEscaped(const QString& text);

// The text as it may stand in an argument that TeX expands and writes to its
// log (the version of \ProvidesPackage): "%" and "#" escaped; nothing when it
// holds a character that would end the argument or start a command there
// ("\", "{", "}", "]", "^") or a control character.
std::optional<QString> texLogText(const QString& text);

} // namespace Platform
